/*
 * Turns the theme's colours and font into what Qt takes: style sheet strings, QFont objects and
 * the application's palette. Widgets use styled() and font() for their own looks, while
 * applyAppTheme() sets the defaults for the whole application. The colours in the application's
 * style sheet are written out in its text, so a change to a theme constant does not reach them.
 */
#include "app/widgets/theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include "app/core/fonts.h"

namespace pavexa {

namespace theme {
// HexRgb leaves out the alpha channel, so a translucent colour comes out opaque.
QString css(const QColor& color) {
    return color.name(QColor::HexRgb).toUpper();
}

QString styled(QString styleSheet, std::initializer_list<QColor> colors) {
    // Each arg() call fills the lowest numbered placeholder left, at every place it occurs, so the
    // first colour goes to %1, the second to %2 and so on. A colour's text has no percent sign and
    // cannot be taken for a placeholder by the next call.
    for (const QColor& color : colors)
        styleSheet = styleSheet.arg(css(color));
    return styleSheet;
}

QFont font(double pixelSize, int weight) {
    QFont f(kUiFontFamily);
    // setPixelSize() takes whole numbers above zero only. For 10.5 it first gets 11; the point
    // size set next, 10.5 * 0.75 = 7.875, then replaces it. The factor is 72 / 96, points per
    // pixel at 96 dots per inch.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    // Fractional sizes (10.5, 12.5) keep their exact size where the engine allows.
    if (pixelSize != qRound(pixelSize)) f.setPointSizeF(pixelSize * 0.75);
    f.setWeight(QFont::Weight(weight));
    return f;
}
}  // namespace theme

// The font family is the only placeholder in the text; a further percent sign followed by a digit
// would be taken for another one.
QString appStyleSheet() {
    return QStringLiteral(R"(
QWidget { color: #E8EEF7; font-family: "%1"; font-size: 13px; }
QToolTip { background: #151D2E; color: #E8EEF7; border: 1px solid #263044; padding: 4px 6px; font-size: 12px; }
QDialog { background: #151D2E; }
QLineEdit {
  background: #101828; border: 1px solid #263044; border-radius: 7px; padding: 4px 8px;
  font-size: 12px; color: #E8EEF7; selection-background-color: #3D8BFD; selection-color: black;
}
QLineEdit:focus { border: 1.4px solid #3D8BFD; }
QLineEdit:disabled { color: #5E6A80; }
QComboBox {
  background: #101828; border: 1px solid #263044; border-radius: 7px; padding: 4px 8px; font-size: 12px;
}
QComboBox:focus { border: 1.4px solid #3D8BFD; }
QComboBox QAbstractItemView {
  background: #151D2E; border: 1px solid #263044; selection-background-color: #1E5FB8; outline: 0;
}
QPushButton {
  background: #1E5FB8; color: #C9E2FF; border: none; border-radius: 7px; padding: 6px 12px; font-size: 12px;
}
QPushButton:hover { background: #2A6CC6; }
QPushButton:disabled { background: #263044; color: #5E6A80; }
QSlider::groove:horizontal { height: 4px; background: #263044; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #3D8BFD; border-radius: 2px; }
QSlider::handle:horizontal { background: #3D8BFD; width: 14px; height: 14px; margin: -5px 0; border-radius: 7px; }
QCheckBox::indicator { width: 18px; height: 18px; border-radius: 4px; border: 1px solid #35445F; background: #101828; }
QCheckBox::indicator:checked { background: #3D8BFD; border-color: #3D8BFD; }
QRadioButton::indicator:checked { background: #3D8BFD; border: 3px solid #101828; border-radius: 7px; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }
QScrollBar::handle:vertical { background: #35445F; border-radius: 4px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }
QScrollBar::handle:horizontal { background: #35445F; border-radius: 4px; min-width: 24px; }
)")
        .arg(kUiFontFamily);
}

void applyAppTheme(QApplication& app) {
    // Fusion draws the same on every platform and honours the palette fully.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    // The palette comes after the style, because changing the style can reset the palette.
    QPalette palette;
    palette.setColor(QPalette::Window, theme::kWindow);
    palette.setColor(QPalette::WindowText, theme::kText);
    palette.setColor(QPalette::Base, theme::kInputFill);
    palette.setColor(QPalette::AlternateBase, theme::kCardFill);
    palette.setColor(QPalette::Text, theme::kText);
    palette.setColor(QPalette::PlaceholderText, theme::kHintText);
    palette.setColor(QPalette::Button, theme::kButtonFill);
    palette.setColor(QPalette::ButtonText, theme::kButtonText);
    palette.setColor(QPalette::Highlight, theme::kPrimary);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::ToolTipBase, theme::kSurface);
    palette.setColor(QPalette::ToolTipText, theme::kText);
    palette.setColor(QPalette::Link, theme::kPrimary);
    // The calls without a group set a colour for all groups, the disabled one included, so these
    // three must come after them to last.
    palette.setColor(QPalette::Disabled, QPalette::Text, theme::kHintText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, theme::kHintText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, theme::kHintText);
    app.setPalette(palette);
    app.setFont(theme::font(13));
    // Where the sheet and the palette or font set the same thing, the sheet wins; the palette
    // still serves what the sheet leaves open.
    app.setStyleSheet(appStyleSheet());
}

}  // namespace pavexa
