#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;

namespace pavexa {

class WindowButton;
class TitleText;

// The application's own 64-pixel title bar: icon, title, workspace switch, status, the update
// button and the three window buttons. It shows what it is told; the frame owns the state.
class TitleBar : public QWidget {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(int)> selectTab;
        std::function<void()> checkUpdate;
        std::function<void()> minimize;
        std::function<void()> toggleMaximize;
        std::function<void()> close;
        std::function<void()> startDrag;
    };

    static constexpr int kHeight = 64;
    // Narrower than this the bar drops the subtitle and the status group.
    static constexpr int kCompactBelow = 1150;

    explicit TitleBar(Actions actions, QWidget* parent = nullptr);

    void setTab(int tab);
    void setMaximized(bool maximized);
    void setUpdateState(bool busy, double progress);

    bool compact() const { return compact_; }
    bool subtitleShown() const;
    bool statusShown() const;
    QPushButton* switchButton(int index) const { return switchButtons_[index]; }
    // "最近打开": the frame gives it its menu.
    QPushButton* recentButton() const { return recentButton_; }
    WindowButton* updateButton() const { return updateButton_; }
    WindowButton* minimizeButton() const { return minimizeButton_; }
    WindowButton* maximizeButton() const { return maximizeButton_; }
    WindowButton* closeButton() const { return closeButton_; }
    QString titleText() const;
    QString subtitleText() const;

    static QString updateTooltip(bool busy, double progress);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QWidget* buildSwitch();
    QWidget* buildStatus();
    QPushButton* buildRecentButton();
    void applyCompact(bool compact);
    void styleSwitch();

    Actions actions_;
    int tab_ = 0;
    bool compact_ = false;
    QHBoxLayout* layout_ = nullptr;
    TitleText* title_ = nullptr;
    QPushButton* switchButtons_[2] = {nullptr, nullptr};
    QPushButton* recentButton_ = nullptr;
    QWidget* status_ = nullptr;
    QSpacerItem* statusGap_ = nullptr;
    QSpacerItem* updateGap_ = nullptr;
    WindowButton* updateButton_ = nullptr;
    WindowButton* minimizeButton_ = nullptr;
    WindowButton* maximizeButton_ = nullptr;
    WindowButton* closeButton_ = nullptr;
    std::optional<QPoint> pressPos_;
};

}  // namespace pavexa
