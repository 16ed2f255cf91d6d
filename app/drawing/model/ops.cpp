/*
 * Turns drawing operations into QPainter calls or into SVG text. Each paint routine first puts a
 * guard on the canvas and then multiplies document units by `scale`, so a colour that makes
 * hexColor throw still leaves the painter restored. The toSvg routines write unscaled document
 * units and only append to the buffer, building an element from openElement, a run of attributes
 * and a closing piece. Arrow heads are computed here for painting, while the SVG leaves them to a
 * marker.
 */
#include "app/drawing/model/ops.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/core/fonts.h"
#include "app/core/number_text.h"

namespace pavexa {

namespace {

// Text wider than this many units wraps onto further lines.
constexpr double kTextWrapWidth = 4000;
// The top of a text box sits this many font sizes above `y`, so that `y` is near the baseline.
constexpr double kTextTopOffset = 0.9;

// Restores the painter's state on every path out of a paint routine.
class PainterStateGuard {
  public:
    explicit PainterStateGuard(QPainter& painter) : painter_(painter) { painter_.save(); }
    ~PainterStateGuard() { painter_.restore(); }
    // A copy would call restore() a second time for one save() and pop a state that belongs to the
    // caller.
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

  private:
    QPainter& painter_;
};

// Flat caps end a stroke exactly at its end points. QPen's default square cap would lengthen each
// dash piece by half the pen width at both ends and narrow the gaps. Miter joins keep rectangle
// corners sharp.
QPen strokePen(const QString& color, double width) {
    QPen pen(hexColor(color), width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Leaves the tag open: attributes must follow directly, and the caller ends it with "/>" or, when
// there is content, with ">".
void openElement(QString& buffer, QLatin1StringView name) {
    buffer += u'<';
    buffer += name;
}

void attribute(QString& buffer, QLatin1StringView name, const QString& value) {
    buffer += u' ';
    buffer += name;
    buffer += QLatin1StringView("=\"");
    buffer += value;
    buffer += u'"';
}

void attribute(QString& buffer, QLatin1StringView name, double value) {
    attribute(buffer, name, plainNumber(value));
}

QString escapeTextContent(QString text) {
    // The ampersand has to go first. Replaced last, it would also hit the entities just written,
    // turning "<" into "&amp;lt;".
    text.replace(u'&', QLatin1StringView("&amp;"));
    text.replace(u'<', QLatin1StringView("&lt;"));
    text.replace(u'>', QLatin1StringView("&gt;"));
    return text;
}

// The filled head at end point `tip` of a line whose inward direction is `inward`.
void paintArrowHead(QPainter& canvas, QPointF end, QPointF inward, double scale) {
    // `inward` turned by a quarter. It must be a unit vector along an axis or otherwise of length
    // 1, or the insets and the half base would be stretched with it. `end` is already scaled, so
    // only the offsets are multiplied by `scale` below.
    const QPointF across(-inward.y(), inward.x());
    QPainterPath head;
    head.moveTo(end + inward * kArrowTipInset * scale);
    head.lineTo(end + (inward * kArrowBaseInset + across * kArrowHalfBase) * scale);
    head.lineTo(end + (inward * kArrowBaseInset - across * kArrowHalfBase) * scale);
    head.closeSubpath();
    canvas.fillPath(head, hexColor(kArrowColor));
}

}  // namespace

QColor hexColor(const QString& text) {
    QString hex = text == u"white"   ? QStringLiteral("#ffffff")
                  : text == u"black" ? QStringLiteral("#000000")
                                     : text;
    const qsizetype hash = hex.indexOf(u'#');
    if (hash >= 0) hex.remove(hash, 1);
    // The FF prefix supplies full alpha for six digits: "#228822" becomes FF228822. Eight digits
    // give ten with the prefix, and the mask at the end cuts it off again, so "#80228822" is read
    // as FF80228822 and kept as 80228822.
    const std::string digits = (QStringLiteral("FF") + hex).toStdString();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // from_chars stops at the first character that is not a hex digit without reporting an error,
    // so the end position is checked too: "#12gg56" parses only FF12 and is refused here. Digits
    // too many for 64 bits arrive as an error code.
    if (error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("Invalid colour: " + text.toStdString());
    return QColor::fromRgba(static_cast<QRgb>(value & 0xFFFFFFFFu));
}

void LineOp::paint(QPainter& canvas, double scale) const {
    PainterStateGuard guard(canvas);
    canvas.setPen(strokePen(color, strokeWidth * scale));
    const QPointF from(x1 * scale, y1 * scale);
    const QPointF to(x2 * scale, y2 * scale);
    if (!dashed) {
        canvas.drawLine(from, to);
        return;
    }
    // Our own pieces rather than a pen dash pattern, so that every output cuts them alike.
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    const double stride = (kDashLength + kDashGap) * scale;
    // Written as negated comparisons so that NaN is caught as well. A zero length would divide by
    // zero below, and a stride of zero would never advance the loop.
    if (!(length > 0) || !(stride > 0)) return;
    const QPointF direction = (to - from) / length;
    // The last piece is cut at the line's end. With length 20 and scale 1 the pieces run 0-5, 9-14
    // and 18-20.
    for (double d = 0; d < length; d += stride)
        canvas.drawLine(from + direction * d, from + direction * std::min(d + kDashLength * scale, length));
}

void LineOp::toSvg(QString& buffer) const {
    openElement(buffer, QLatin1StringView("line"));
    attribute(buffer, QLatin1StringView("x1"), x1);
    attribute(buffer, QLatin1StringView("y1"), y1);
    attribute(buffer, QLatin1StringView("x2"), x2);
    attribute(buffer, QLatin1StringView("y2"), y2);
    attribute(buffer, QLatin1StringView("stroke"), color);
    attribute(buffer, QLatin1StringView("stroke-width"), strokeWidth);
    // The same pattern as kDashLength and kDashGap, in document units; change them together or the
    // SVG and the painted lines will differ.
    if (dashed) attribute(buffer, QLatin1StringView("stroke-dasharray"), QStringLiteral("5 4"));
    buffer += QLatin1StringView("/>");
}

void RectOp::paint(QPainter& canvas, double scale) const {
    PainterStateGuard guard(canvas);
    const QRectF rect(x * scale, y * scale, w * scale, h * scale);
    // Filled before the outline, whose inner half then lies over the fill instead of being covered
    // by it.
    if (fill) canvas.fillRect(rect, hexColor(*fill));
    canvas.setPen(strokePen(color, strokeWidth * scale));
    // drawRect also fills with the current brush, so one left set by the caller would paint over
    // the inside.
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(rect);
}

void RectOp::toSvg(QString& buffer) const {
    openElement(buffer, QLatin1StringView("rect"));
    attribute(buffer, QLatin1StringView("x"), x);
    attribute(buffer, QLatin1StringView("y"), y);
    attribute(buffer, QLatin1StringView("width"), w);
    attribute(buffer, QLatin1StringView("height"), h);
    attribute(buffer, QLatin1StringView("fill"), fill.value_or(QStringLiteral("none")));
    attribute(buffer, QLatin1StringView("stroke"), color);
    attribute(buffer, QLatin1StringView("stroke-width"), strokeWidth);
    buffer += QLatin1StringView("/>");
}

void TextOp::paint(QPainter& canvas, double scale) const {
    PainterStateGuard guard(canvas);
    QFont font(kUiFontFamily);
    // Unhinted, so that widths scale with the size and preview, PNG and SVG place texts alike.
    font.setHintingPreference(QFont::PreferNoHinting);
    const double dpi = canvas.device() ? canvas.device()->logicalDpiY() : 72.0;
    // A point is 1/72 inch, so this makes the font size*scale device pixels high whatever the
    // device's resolution: size 12 at scale 2 on 96 dpi gives 18 points, which is 24 pixels. The
    // lower bound keeps the size positive, as QFont requires.
    font.setPointSizeF(std::max(size * scale, 0.01) * 72.0 / dpi);
    canvas.setFont(font);
    canvas.setPen(hexColor(color));

    constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // The same box and flags serve measuring and drawing, so both wrap at the same places. The
    // huge height keeps it from limiting the layout.
    const QRectF layoutBox(0, 0, kTextWrapWidth * scale, 1e9);
    const double width = QFontMetricsF(font, canvas.device()).boundingRect(layoutBox, flags, text).width();
    // The text is always laid out left-aligned, and the anchor is applied by moving the box. For x
    // = 100, scale 2 and a measured width of 60, "start" puts the left edge at 200, "end" at 140
    // and "middle" at 170.
    const double shift = anchor == u"start" ? 0 : anchor == u"end" ? width : width / 2;
    const double left = x * scale - shift;
    const double top = (y - kTextTopOffset * size) * scale;
    canvas.drawText(layoutBox.translated(left, top), flags, text);
}

void TextOp::toSvg(QString& buffer) const {
    openElement(buffer, QLatin1StringView("text"));
    attribute(buffer, QLatin1StringView("x"), x);
    attribute(buffer, QLatin1StringView("y"), y);
    attribute(buffer, QLatin1StringView("font-size"), size);
    attribute(buffer, QLatin1StringView("fill"), color);
    attribute(buffer, QLatin1StringView("text-anchor"), anchor);
    buffer += u'>';
    buffer += escapeTextContent(text);
    buffer += QLatin1StringView("</text>");
}

void ArrowOp::paint(QPainter& canvas, double scale) const {
    PainterStateGuard guard(canvas);
    const QPointF from(x1 * scale, y1 * scale);
    const QPointF to(x2 * scale, y2 * scale);
    canvas.setPen(strokePen(kArrowColor, kArrowStrokeWidth * scale));
    canvas.drawLine(from, to);
    // Points from the first end to the second, with equal coordinates counting as forward; the
    // second head takes the opposite. For a vertical arrow from y = 10 to 50 at scale 1, the tips
    // land at 18 and 42 and the bases at 11 and 49.
    const QPointF inward = vertical ? QPointF(0, y2 >= y1 ? 1 : -1) : QPointF(x2 >= x1 ? 1 : -1, 0);
    paintArrowHead(canvas, from, inward, scale);
    paintArrowHead(canvas, to, -inward, scale);
}

void ArrowOp::toSvg(QString& buffer) const {
    QString path = QStringLiteral("M ") + plainNumber(x1) + u',' + plainNumber(y1) + u' ';
    // V and H move along one axis only, so the x2 of a vertical arrow and the y2 of a horizontal
    // one never reach the SVG.
    path += vertical ? QStringLiteral("V ") + plainNumber(y2) : QStringLiteral("H ") + plainNumber(x2);
    openElement(buffer, QLatin1StringView("path"));
    attribute(buffer, QLatin1StringView("d"), path);
    attribute(buffer, QLatin1StringView("fill"), QStringLiteral("none"));
    attribute(buffer, QLatin1StringView("stroke"), color);
    attribute(buffer, QLatin1StringView("stroke-width"), strokeWidth);
    // Refers to a marker by id, so the SVG document that receives this element has to define one
    // named "arrow" for the heads to appear.
    attribute(buffer, QLatin1StringView("marker-start"), QStringLiteral("url(#arrow)"));
    attribute(buffer, QLatin1StringView("marker-end"), QStringLiteral("url(#arrow)"));
    buffer += QLatin1StringView("/>");
}

}  // namespace pavexa
