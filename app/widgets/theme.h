#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <initializer_list>

class QApplication;

namespace pavexa {

// The application-wide dark look. Every widget takes its colours from here.
namespace theme {
inline const QColor kWindow{0x0E, 0x14, 0x20};
inline const QColor kPrimary{0x3D, 0x8B, 0xFD};
inline const QColor kSecondary{0xF5, 0xA6, 0x23};
inline const QColor kError{0xF0, 0x67, 0x5A};
inline const QColor kSurface{0x15, 0x1D, 0x2E};
inline const QColor kCardFill{0x18, 0x21, 0x33};
inline const QColor kCardOutline{0x35, 0x44, 0x5F};
inline const QColor kInputFill{0x10, 0x18, 0x28};
inline const QColor kDivider{0x26, 0x30, 0x44};
inline const QColor kText{0xE8, 0xEE, 0xF7};
inline const QColor kLabelText{0x8A, 0x98, 0xB0};
inline const QColor kSoftText{0xB7, 0xC3, 0xD6};
inline const QColor kHintText{0x5E, 0x6A, 0x80};
inline const QColor kButtonFill{0x1E, 0x5F, 0xB8};
inline const QColor kButtonText{0xC9, 0xE2, 0xFF};
inline const QColor kExportFill{0xF5, 0xA6, 0x23};
inline const QColor kExportText{0x20, 0x15, 0x03};
inline const QColor kSideColumnFill{0x20, 0x2B, 0x43};
inline const QColor kSideTitle{0x71, 0xBC, 0xFF};
inline const QColor kSideTag{0x83, 0x98, 0xB7};
inline const QColor kHoverFill{0x1B, 0x25, 0x38};
inline const QColor kSmallButtonHover{0x1A, 0x24, 0x38};
inline const QColor kButtonHover{0x2A, 0x6C, 0xC6};
inline const QColor kSelectedText{0xD6, 0xE9, 0xFF};
inline const QColor kDisabledText{0x3A, 0x45, 0x58};
inline const QColor kPdfFill{0xC7, 0x7E, 0x0B};
inline const QColor kPdfHover{0xD8, 0x8C, 0x14};
inline const QColor kSuccess{0x3C, 0xCB, 0x7F};
inline const QColor kMessageText{0xDE, 0xEF, 0xFF};
inline const QColor kMessageFill{0x24, 0x3E, 0x55};
inline const QColor kMessageBorder{0x4B, 0x77, 0x94};
inline const QColor kMessageErrorFill{0x56, 0x31, 0x3D};
inline const QColor kMessageErrorBorder{0x8D, 0x52, 0x61};

// A colour as style sheets write it ("#1E5FB8").
QString css(const QColor& color);

// Fills the %1, %2, … of a style sheet with colours of the theme, in order.
QString styled(QString styleSheet, std::initializer_list<QColor> colors);

// A font of the theme family at a size in logical pixels.
QFont font(double pixelSize, int weight = QFont::Normal);
}  // namespace theme

// Applies the palette, font and style sheet to the whole application, whatever the system's
// light or dark setting.
void applyAppTheme(QApplication& app);

// The style sheet behind applyAppTheme, for widgets shown outside the application (tests).
QString appStyleSheet();

}  // namespace pavexa
