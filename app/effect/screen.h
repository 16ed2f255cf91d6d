#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace pavexa {

class CanvasArea;
class EffectScreenState;
class EffectHeaderBar;
class EffectFooterBar;
class ToastBox;

// The effect image and video workspace: the scene panel (left, 260 px), the canvas area with
// its header and footer bars (middle), the screen and export panel (right, 300 px), and the
// message box floating over the bottom. `active` is true only while the frame shows it, so the
// preview clock runs only then. The whole workspace is one keyboard region: keys that no
// focused field uses go to the editor's onKey.
class EffectScreen : public QWidget {
    Q_OBJECT
  public:
    explicit EffectScreen(QWidget* parent = nullptr);
    ~EffectScreen() override;

    bool active() const;
    void setActive(bool active);

    EffectScreenState& state() { return *state_; }
    CanvasArea* canvasArea() const { return canvasArea_; }

    // Puts the content of the two side columns into them (the columns are the widgets named
    // "EffectLeftPanel" and "EffectRightPanel", 260 and 300 px wide); the workspace takes
    // ownership and deletes a previous content. A null widget keeps that column as it is.
    void setSidePanels(QWidget* left, QWidget* right);
    // The widget shown below the footer (the export progress box); it shows and hides itself.
    // The workspace takes ownership; a previous one is deleted.
    void setBelowFooter(QWidget* widget);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeToast();

    EffectScreenState* state_ = nullptr;
    QWidget* left_ = nullptr;
    QWidget* right_ = nullptr;
    QWidget* belowFooter_ = nullptr;
    QVBoxLayout* centerLayout_ = nullptr;
    QHBoxLayout* columns_ = nullptr;
    EffectHeaderBar* header_ = nullptr;
    CanvasArea* canvasArea_ = nullptr;
    EffectFooterBar* footer_ = nullptr;
    ToastBox* toast_ = nullptr;
};

}  // namespace pavexa
