#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

namespace pavexa {

// Small building blocks the drawing workspace's cards share.

// A transparent label in the theme font.
QLabel* styledLabel(const QString& text, double pixelSize, const QColor& color, int weight = QFont::Normal);

// A 1-pixel divider in the theme's divider colour.
QWidget* divider();

// A wrapped hint text.
QLabel* note(const QString& text);

enum class CardIcon { Grid, Map, Folder };

// A small chevron in the label colour, pointing up when `open`, down otherwise (drawn here, as
// the bundled font has no such symbol).
QPixmap chevron(bool open, qreal devicePixelRatio);

// A card's first row: its icon, its title (12, semi-bold, soft text) and, at the right, a small
// trailing text in the hint colour.
QWidget* cardHeader(CardIcon icon, const QString& title, QWidget* trailing);

}  // namespace pavexa
