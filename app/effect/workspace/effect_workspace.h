#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace pavexa {

class CanvasArea;
class EditorState;
class SceneFileFlow;
class EffectHeaderBar;
class EffectFooterBar;
class MessageBar;
class ZoomChoice;

// The effect image and video workspace: the scene panel (left, 260 px), the canvas area with
// its header and footer bars (middle), the screen and export panel (right, 300 px), and the
// message box floating over the bottom. `active` is true only while the frame shows it, so the
// preview clock runs only then. The whole workspace is one keyboard region: keys that no
// focused field uses go to the editor's onKey.
class EffectWorkspace : public QWidget {
    Q_OBJECT
  public:
    explicit EffectWorkspace(QWidget* parent = nullptr);
    ~EffectWorkspace() override;

    bool active() const;
    void setActive(bool active);

    EditorState& state() { return *state_; }
    SceneFileFlow& sceneFiles() { return *sceneFiles_; }
    ZoomChoice& zoom() { return *zoom_; }
    CanvasArea* canvasArea() const { return canvasArea_; }

  signals:
    // "导出方案书" was pressed; the frame makes the proposal from both workspaces.
    void proposalRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    EditorState* state_ = nullptr;
    SceneFileFlow* sceneFiles_ = nullptr;
    ZoomChoice* zoom_ = nullptr;
    QVBoxLayout* centerLayout_ = nullptr;
    QHBoxLayout* columns_ = nullptr;
    EffectHeaderBar* header_ = nullptr;
    CanvasArea* canvasArea_ = nullptr;
    EffectFooterBar* footer_ = nullptr;
    MessageBar* toast_ = nullptr;
};

}  // namespace pavexa
