#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QSlider;

namespace pavexa {

class SideButton;

// Swatches, three channel sliders and "确定". Works on a 32-bit ARGB value: a channel slider
// keeps the alpha byte, a swatch replaces all four bytes (alpha 0xFF).
class ColorPicker : public QWidget {
    Q_OBJECT
  public:
    static const std::array<quint32, 16>& palette();

    ColorPicker(const QColor& initial, std::function<void(const QColor&)> onPick, QWidget* parent = nullptr);

    quint32 argb() const { return argb_; }
    void setChannel(int shift, double value);
    void chooseSwatch(int index);
    void confirm();

    QList<QWidget*> swatches() const { return swatches_; }
    QSlider* channelSlider(int index) const { return sliders_[index]; }
    SideButton* confirmButton() const { return confirm_; }

  private:
    void refresh();

    quint32 argb_;
    std::function<void(const QColor&)> onPick_;
    QList<QWidget*> swatches_;
    std::array<QSlider*, 3> sliders_{};
    SideButton* confirm_ = nullptr;
};

// The modal colour dialog: titled `title`, a 320 × 320 picker started at `initial`. Returns the
// picked colour, or nothing when the dialog was closed any other way.
std::optional<QColor> pickColor(QWidget* parent, const QString& title, const QColor& initial);

}  // namespace pavexa
