#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace pavexa {

// The line icons of the title bar, drawn as paths so they stay sharp at any scale.
enum class TitleIcon { DownloadTray, CircularArrows, Minimize, Maximize, Restore, Close };

void paintTitleIcon(QPainter& painter, TitleIcon icon, const QRectF& box, const QColor& color);

// A title-bar button: a 46 × 32 hit area with a 15-pixel icon in the muted text colour and a
// hover tooltip; `action` runs on a click.
class WindowButton : public QAbstractButton {
    Q_OBJECT
  public:
    WindowButton(TitleIcon icon, const QString& tooltip, std::function<void()> action,
                 QWidget* parent = nullptr);
    void setIcon(TitleIcon icon, const QString& tooltip);
    TitleIcon iconKind() const { return icon_; }
    QSize sizeHint() const override { return {46, 32}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TitleIcon icon_;
};

}  // namespace pavexa
