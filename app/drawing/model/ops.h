#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QPainter;

namespace pavexa {

// A colour text of a drawing document as an opaque colour: "#rrggbb" (either case), "white" or
// "black"; "#aarrggbb" keeps its own alpha. Throws std::invalid_argument for anything else.
QColor hexColor(const QString& text);

class LineOp;
class RectOp;
class TextOp;
class ArrowOp;

// For writers that need each kind's fields (the PDF writer draws with its own operators).
class DrawOpVisitor {
  public:
    virtual ~DrawOpVisitor() = default;
    virtual void visit(const LineOp& op) = 0;
    virtual void visit(const RectOp& op) = 0;
    virtual void visit(const TextOp& op) = 0;
    virtual void visit(const ArrowOp& op) = 0;
};

// One drawing operation of a document. Coordinates are document units, origin at the top
// left, y downwards. Operations are immutable once they are part of a document.
class DrawOp {
  public:
    virtual ~DrawOp() = default;
    // Draws onto `canvas` with every coordinate, width and font size multiplied by `scale`;
    // leaves the painter's state as it found it. Throws std::invalid_argument on a bad colour.
    virtual void paint(QPainter& canvas, double scale) const = 0;
    // Appends this operation's SVG element to `buffer`.
    virtual void toSvg(QString& buffer) const = 0;
    virtual void accept(DrawOpVisitor& visitor) const = 0;
};

// A straight line; dashed ones are drawn as pieces of 5 units with gaps of 4.
class LineOp final : public DrawOp {
  public:
    LineOp(double x1, double y1, double x2, double y2, double strokeWidth, QString color, bool dashed)
        : x1(x1), y1(y1), x2(x2), y2(y2), strokeWidth(strokeWidth), color(std::move(color)), dashed(dashed) {}
    void paint(QPainter& canvas, double scale) const override;
    void toSvg(QString& buffer) const override;
    void accept(DrawOpVisitor& visitor) const override { visitor.visit(*this); }

    double x1, y1, x2, y2;
    double strokeWidth;
    QString color;
    bool dashed;
};

// An axis-aligned rectangle, outlined, and filled first when `fill` is given.
class RectOp final : public DrawOp {
  public:
    RectOp(double x, double y, double w, double h, double strokeWidth, QString color,
           std::optional<QString> fill = std::nullopt)
        : x(x), y(y), w(w), h(h), strokeWidth(strokeWidth), color(std::move(color)), fill(std::move(fill)) {}
    void paint(QPainter& canvas, double scale) const override;
    void toSvg(QString& buffer) const override;
    void accept(DrawOpVisitor& visitor) const override { visitor.visit(*this); }

    double x, y, w, h;
    double strokeWidth;
    QString color;  // the outline
    std::optional<QString> fill;
};

// One line of text whose baseline passes near `y`, beginning ("start"), centred ("middle") or
// ending ("end") at `x`; any other anchor counts as "middle".
class TextOp final : public DrawOp {
  public:
    TextOp(double x, double y, double size, QString text, QString color, QString anchor)
        : x(x), y(y), size(size), text(std::move(text)), color(std::move(color)), anchor(std::move(anchor)) {}
    void paint(QPainter& canvas, double scale) const override;
    void toSvg(QString& buffer) const override;
    void accept(DrawOpVisitor& visitor) const override { visitor.visit(*this); }

    double x, y;
    double size;  // font size
    QString text;
    QString color;
    QString anchor;
};

// A dimension line with an arrowhead at each end, pointing towards each other. Vertical ones
// run along x = x1, horizontal ones along y = y1. On screen and in PNG it is always green
// (#228822) at width 0.9, which is what every diagram asks for.
class ArrowOp final : public DrawOp {
  public:
    ArrowOp(double x1, double y1, double x2, double y2, double strokeWidth, QString color, bool vertical)
        : x1(x1),
          y1(y1),
          x2(x2),
          y2(y2),
          strokeWidth(strokeWidth),
          color(std::move(color)),
          vertical(vertical) {}
    void paint(QPainter& canvas, double scale) const override;
    void toSvg(QString& buffer) const override;
    void accept(DrawOpVisitor& visitor) const override { visitor.visit(*this); }

    double x1, y1, x2, y2;
    double strokeWidth;
    QString color;
    bool vertical;
};

// Arrow geometry shared by every writer: the head's tip lies 8 units into the line from its
// end point, its base 1 unit in and 7 units wide.
inline constexpr double kArrowTipInset = 8;
inline constexpr double kArrowBaseInset = 1;
inline constexpr double kArrowHalfBase = 3.5;
inline const QString kArrowColor = QStringLiteral("#228822");
inline constexpr double kArrowStrokeWidth = 0.9;

// Dashed lines: pieces of 5 units with gaps of 4, starting with a piece.
inline constexpr double kDashLength = 5;
inline constexpr double kDashGap = 4;

}  // namespace pavexa
