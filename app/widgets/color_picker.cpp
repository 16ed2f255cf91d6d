/*
 * Lets the user compose a colour from preset swatches and three channel sliders, then hands it
 * over on confirmation. argb_ is the single source of truth: chooseSwatch and setChannel change it
 * and then call refresh, which redraws the swatch outlines and moves the sliders to match. onPick_
 * hears nothing until confirm runs. pickColor wraps the picker in a modal dialog and turns that
 * callback into a return value.
 */
#include "app/widgets/color_picker.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "app/widgets/controls.h"
#include "app/widgets/theme.h"
#include "app/widgets/wheel_guard.h"

namespace pavexa {

namespace {

constexpr int kSwatchSize = 34;
constexpr int kSwatchesPerRow = 8;
// Bit offsets of red, green and blue in a 0xAARRGGBB value, in the same order as sliders_.
constexpr int kShifts[3] = {16, 8, 0};

}  // namespace

// The position in this table is also the index into swatches_ and the argument of chooseSwatch, so
// reordering it changes what an index means.
const std::array<quint32, 16>& ColorPicker::palette() {
    static const std::array<quint32, 16> colours = {
        0xFFFFFFFF, 0xFF050505, 0xFFFF3B3B, 0xFFFFE636, 0xFF36E5ED, 0xFF4CDE72, 0xFFEF4BCA, 0xFFED4856,
        0xFF3D61E9, 0xFF228822, 0xFF253248, 0xFF141A24, 0xFFFF5F5F, 0xFF969696, 0xFFCC2222, 0xFF666666,
    };
    return colours;
}

ColorPicker::ColorPicker(const QColor& initial, std::function<void(const QColor&)> onPick, QWidget* parent)
    : QWidget(parent), argb_(initial.rgba()), onPick_(std::move(onPick)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int i = 0; i < int(palette().size()); ++i) {
        auto* swatch = new QPushButton;
        swatch->setFixedSize(kSwatchSize, kSwatchSize);
        swatch->setCursor(Qt::PointingHandCursor);
        connect(swatch, &QPushButton::clicked, this, [this, i] { chooseSwatch(i); });
        // Index 9 lands in row 9 / 8 = 1, column 9 % 8 = 1.
        grid->addWidget(swatch, i / kSwatchesPerRow, i % kSwatchesPerRow);
        swatches_ << swatch;
    }
    layout->addLayout(grid);

    for (int channel = 0; channel < 3; ++channel) {
        auto* slider = new PanelSlider(Qt::Horizontal);
        slider->setRange(0, 255);
        const int shift = kShifts[channel];
        // actionTriggered fires for user actions and not for setValue, so refresh cannot loop back
        // here. At that moment value() still holds the old number, hence sliderPosition().
        connect(slider, &QSlider::actionTriggered, this,
                [this, slider, shift](int) { setChannel(shift, slider->sliderPosition()); });
        layout->addWidget(slider);
        sliders_[channel] = slider;
    }

    confirm_ = new SideButton(QStringLiteral("确定"), [this] { confirm(); },
                              {theme::kPrimary, QColor(Qt::black), true});
    layout->addWidget(confirm_);
    layout->addStretch(1);
    refresh();
}

void ColorPicker::setChannel(int shift, double value) {
    // Rounds first, then clamps to a byte: 127.5 becomes 128, 300 becomes 255 and -4 becomes 0.
    const quint32 byte = quint32(qBound(0L, std::lround(value), 255L));
    // Clears one byte and writes the new one. With 0x80FF3B3B, shift 8 and value 0, the result is
    // 0x80FF003B.
    argb_ = (argb_ & ~(0xFFu << shift)) | (byte << shift);
    refresh();
}

void ColorPicker::chooseSwatch(int index) {
    // The index is not range-checked, so it must be from 0 to 15.
    argb_ = palette()[index];
    refresh();
}

void ColorPicker::confirm() {
    // fromRgba keeps the alpha byte. The picker stays open; closing is up to the callback.
    if (onPick_) onPick_(QColor::fromRgba(argb_));
}

void ColorPicker::refresh() {
    for (int i = 0; i < swatches_.size(); ++i) {
        const quint32 value = palette()[i];
        // All 32 bits are compared, so a colour with a swatch's RGB but another alpha gets no
        // highlight.
        const QString outline = value == argb_ ? theme::kPrimary.name() : theme::kDivider.name();
        swatches_[i]->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2;"
                                                   " border-radius: 0; padding: 0; }")
                                        .arg(QColor::fromRgb(value).name(), outline));
    }
    for (int channel = 0; channel < 3; ++channel) {
        // Keeps the setValue below from emitting valueChanged.
        const QSignalBlocker block(sliders_[channel]);
        // For 0xFF3D61E9 the sliders go to 61, 97 and 233.
        sliders_[channel]->setValue(int((argb_ >> kShifts[channel]) & 0xFF));
    }
}

std::optional<QColor> pickColor(QWidget* parent, const QString& title, const QColor& initial) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setStyleSheet(QStringLiteral("#ColorDialog { background: #151D2E; }"));
    std::optional<QColor> picked;
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(title);
    heading->setFont(theme::font(13));
    heading->setStyleSheet(QStringLiteral("color: #E8EEF7;"));
    layout->addWidget(heading);
    // The lambda holds references to locals, which stay valid because exec() blocks this function
    // while the picker is in use.
    auto* picker = new ColorPicker(initial, [&](const QColor& color) {
        picked = color;
        dialog.accept();
    });
    picker->setFixedSize(320, 320);
    auto* scroll = new QScrollArea;
    scroll->setWidget(picker);
    // The picker keeps its 320 x 320 size, and scroll bars appear when the dialog is made smaller
    // than that.
    scroll->setWidgetResizable(false);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumSize(200, 200);
    layout->addWidget(scroll);
    dialog.resize(360, 390);
    // Closing the window or pressing Escape rejects the dialog, so the caller can tell a cancel
    // from a choice.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return picked;
}

}  // namespace pavexa
