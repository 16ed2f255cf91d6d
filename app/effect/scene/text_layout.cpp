#include "app/effect/scene/text_layout.h"

#include "app/effect/scene/text_sprites.h"

#include <QPaintEngine>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace pavexa {

namespace {

// Qt fonts only take whole pixel sizes, while screen texts use sizes such as 95.2 px. Every
// piece is therefore laid out at this fixed size, unhinted with design metrics so advances
// scale linearly, and scaled to the wanted size when measured or drawn.
constexpr int kReferencePixelSize = 200;

// Lays out `text` on one line at the reference size.
void layOutOneLine(QTextLayout& layout) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(100000.0 * kReferencePixelSize);
    }
    layout.endLayout();
}

// Splits a line into its characters, keeping surrogate pairs together.
QStringList codePoints(const QString& line) {
    QStringList pieces;
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype length =
            (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) ? 2 : 1;
        pieces.append(line.mid(i, length));
        i += length;
    }
    return pieces;
}

bool finite(double value) {
    return std::isfinite(value);
}

// The part of the paint device that drawing can still change, in device pixels. Only raster
// devices have a fixed pixel extent; a recording device (a picture) keeps whatever is drawn.
std::optional<QRectF> visibleRect(const QPainter& canvas) {
    const QPaintDevice* device = canvas.device();
    const QPaintEngine* engine = canvas.paintEngine();
    if (!device || !engine || engine->type() != QPaintEngine::Raster) return std::nullopt;
    QRectF visible(0, 0, device->width(), device->height());
    if (canvas.hasClipping()) visible &= canvas.combinedTransform().mapRect(canvas.clipBoundingRect());
    return visible;
}

}  // namespace

QFont screenTextFont(double pixelSize) {
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

Metrics measure(const QString& text, const QColor& /*colour*/, double fontSize) {
    QTextLayout layout(text, screenTextFont(kReferencePixelSize));
    layOutOneLine(layout);
    const double factor = fontSize / kReferencePixelSize;
    Metrics metrics;
    for (int i = 0; i < layout.lineCount(); ++i)
        metrics.width = std::max(metrics.width, layout.lineAt(i).naturalTextWidth() * factor);
    if (layout.lineCount() > 0) {
        metrics.ascent = layout.lineAt(0).ascent() * factor;
        metrics.descent = layout.lineAt(0).descent() * factor;
    } else {
        metrics.ascent = 0.8 * fontSize;
        metrics.descent = 0.2 * fontSize;
    }
    return metrics;
}

void drawText(QPainter& canvas, const QString& text, const QColor& colour, double x, double baseline,
              double fontSize, double ascent) {
    if (text.isEmpty() || !(fontSize > 0)) return;
    const double factor = fontSize / kReferencePixelSize;
    QTransform pieceToCanvas;
    pieceToCanvas.translate(x, baseline - ascent);
    pieceToCanvas.scale(factor, factor);

    std::optional<QTextLayout> layout;
    const auto laidOut = [&]() -> QTextLayout& {
        if (!layout) {
            layout.emplace(text, screenTextFont(kReferencePixelSize));
            layOutOneLine(*layout);
        }
        return *layout;
    };
    // The line box plus room for glyphs that overhang their advance or the line's height.
    const auto inkBounds = [&] {
        const double slack = 0.3 * kReferencePixelSize;
        return laidOut().boundingRect().adjusted(-slack, -slack, slack, slack);
    };
    const auto paint = [&](QPainter& painter) { laidOut().draw(&painter, QPointF(0, 0)); };
    if (drawCachedTextPiece(canvas, text, colour, pieceToCanvas * canvas.combinedTransform(), inkBounds,
                            paint))
        return;

    canvas.save();
    canvas.setTransform(pieceToCanvas, true);
    canvas.setPen(colour);
    paint(canvas);
    canvas.restore();
}

QTransform ScreenTextLayout::transform() const {
    QTransform transform;
    transform.translate(anchor.x(), anchor.y());
    transform.rotateRadians(angle);
    transform.scale(scale, scale);
    transform.translate(-block.center().x(), -block.center().y());
    return transform;
}

namespace {

// The lines of a screen's text with their metrics at font size F, and the tallest ascent and
// descent and the widest line among them.
struct LineSet {
    QStringList lines;
    QList<Metrics> metrics;
    double ascent = 0;
    double descent = 0;
    double widest = 0;
};

LineSet measureLines(const ScreenConfig& screen, double F) {
    LineSet set;
    set.lines = screen.text.split(QLatin1Char('\n'));
    for (const QString& line : set.lines) {
        const Metrics metrics = measure(line, screen.textColor, F);
        set.metrics.append(metrics);
        set.ascent = std::max(set.ascent, metrics.ascent);
        set.descent = std::max(set.descent, metrics.descent);
        set.widest = std::max(set.widest, metrics.width);
    }
    return set;
}

// Places every run of every line in block coordinates (the first baseline at the tallest
// ascent), line by line at the layout's pitch within a block `B` wide, and returns the block
// that holds all their ink.
QRectF placeRuns(ScreenTextLayout& layout, const ScreenConfig& screen, const LineSet& set, double B) {
    const bool justify = screen.textAlign == TextAlign::Justify;
    const double L = layout.linePitch;
    double minX = 0;
    double maxX = B;
    double minY = 0;
    double maxY = (set.lines.size() - 1) * L + set.ascent + set.descent;
    for (qsizetype i = 0; i < set.lines.size(); ++i) {
        const QString& line = set.lines[i];
        const double baseline = i * L + set.ascent;
        double x = 0;
        if (screen.textAlign == TextAlign::Right) x = B - set.metrics[i].width;
        if (screen.textAlign == TextAlign::Center) x = (B - set.metrics[i].width) / 2;

        const QStringList characters = justify ? codePoints(line) : QStringList();
        const bool perCharacter = characters.size() >= 2;
        const QStringList pieces = perCharacter ? characters : QStringList{line};
        QList<Metrics> pieceMetrics;
        double total = 0;
        for (const QString& piece : pieces) {
            pieceMetrics.append(pieces.size() == 1 ? set.metrics[i]
                                                   : measure(piece, screen.textColor, layout.fontSize));
            total += pieceMetrics.last().width;
        }
        const double gap = perCharacter ? std::max((B - total) / (pieces.size() - 1), 0.0) : 0.0;
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            const Metrics& metrics = pieceMetrics[k];
            layout.runs.append(Run{pieces[k], x, baseline});
            layout.runWidths.append(metrics.width);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x + metrics.width);
            minY = std::min(minY, baseline - metrics.ascent);
            maxY = std::max(maxY, baseline + metrics.descent);
            x += metrics.width + gap;
        }
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

// Turns the block by the text angle, scales it down (never up, beyond the content zoom) to fit
// the inner area IW × IH, and anchors it by the alignments.
void placeBlock(ScreenTextLayout& layout, const ScreenConfig& screen, const QRectF& area, double IW,
                double IH) {
    const double m = layout.margin;
    const double zoom = screen.contentZoom;
    const double theta = screen.textAngle * M_PI / 180;
    layout.angle = theta;
    const double cw = layout.block.width();
    const double ch = layout.block.height();
    const double bw = std::abs(std::cos(theta)) * cw + std::abs(std::sin(theta)) * ch;
    const double bh = std::abs(std::sin(theta)) * cw + std::abs(std::cos(theta)) * ch;
    // An empty block (all pieces zero-sized) fits at any scale; the divisions give +inf then.
    const double s = std::min({1.0, IW / (bw * zoom), IH / (bh * zoom)}) * zoom;
    layout.scale = s;

    const bool justify = screen.textAlign == TextAlign::Justify;
    const double W = area.width();
    const double H = area.height();
    double ax = area.left() + W / 2;
    if (screen.textAlign == TextAlign::Left || justify) ax = area.left() + m + bw * s / 2;
    if (screen.textAlign == TextAlign::Right) ax = area.left() + W - m - bw * s / 2;
    double ay = area.top() + H / 2;
    if (screen.verticalAlign == VerticalAlign::Top) ay = area.top() + m + bh * s / 2;
    if (screen.verticalAlign == VerticalAlign::Bottom) ay = area.top() + H - m - bh * s / 2;
    layout.anchor = QPointF(ax, ay);
}

// The scroll period and the shift at time t; a fixed or stopped text keeps none.
void applyScroll(ScreenTextLayout& layout, const ScreenConfig& screen, double IW, double t) {
    if (screen.scroll == TextScroll::Fixed || !(screen.textSpeed > 0) || !finite(screen.textSpeed)) return;
    const double s = layout.scale;
    const double P = std::max(layout.block.width(), IW / s) + std::max(layout.fontSize, 40.0);
    double Q = std::fmod(t * screen.textSpeed, P * s);
    if (Q < 0) Q += P * s;
    Q /= s;
    if (screen.scroll == TextScroll::Forward) Q = -Q;
    layout.period = P;
    layout.shift = Q;
    layout.copies = {-2, -1, 0, 1, 2};
}

}  // namespace

std::optional<ScreenTextLayout> layoutScreenText(const ScreenConfig& screen, const QRectF& area,
                                                 double heightReference, double t) {
    if (screen.text.trimmed().isEmpty()) return std::nullopt;
    const double W = area.width();
    const double H = area.height();
    if (!(W > 0 && H > 0 && finite(W) && finite(H) && finite(area.left()) && finite(area.top())))
        return std::nullopt;

    ScreenTextLayout layout;
    const double F = heightReference * screen.fontSizePercent / 100;
    const double zoom = screen.contentZoom;
    if (!(F > 0 && finite(F) && zoom > 0 && finite(zoom) && finite(screen.textAngle))) return std::nullopt;
    layout.fontSize = F;

    const double m = std::min(W, H) * 0.04 + 0.5;
    const double IW = std::max(W - 2 * m, 0.0);
    const double IH = std::max(H - 2 * m, 0.0);
    if (IW <= 0 || IH <= 0) return std::nullopt;
    layout.margin = m;

    const LineSet set = measureLines(screen, F);
    layout.ascent = set.ascent;
    layout.descent = set.descent;
    layout.linePitch = std::max(1.25 * F, set.ascent + set.descent);

    const bool justify = screen.textAlign == TextAlign::Justify;
    layout.block = placeRuns(layout, screen, set, justify ? std::max(set.widest, IW / zoom) : set.widest);
    placeBlock(layout, screen, area, IW, IH);
    applyScroll(layout, screen, IW, t);

    const bool usable = finite(layout.scale) && layout.scale > 0 && finite(layout.block.width()) &&
                        finite(layout.block.height()) && finite(layout.anchor.x()) &&
                        finite(layout.anchor.y()) && finite(layout.period) && finite(layout.shift);
    if (!usable) return std::nullopt;
    return layout;
}

void drawScreenText(QPainter& canvas, const ScreenConfig& screen, const QRectF& area, double heightReference,
                    double t) {
    const std::optional<ScreenTextLayout> layout = layoutScreenText(screen, area, heightReference, t);
    if (!layout) return;
    canvas.save();
    canvas.setTransform(layout->transform(), true);
    // Most scrolling copies lie outside what can be seen; skip the pieces that cannot reach it.
    const std::optional<QRectF> visible = visibleRect(canvas);
    const QTransform toDevice = canvas.combinedTransform();
    for (const int k : layout->copies) {
        for (qsizetype i = 0; i < layout->runs.size(); ++i) {
            const Run& run = layout->runs[i];
            const double x = run.x + layout->shift + k * layout->period;
            // Generous slack: glyph ink may overhang its advance box.
            const double slack = layout->fontSize;
            const QRectF box(x - slack, run.baseline - layout->ascent - slack,
                             layout->runWidths[i] + 2 * slack, layout->ascent + layout->descent + 2 * slack);
            if (visible && !visible->intersects(toDevice.mapRect(box))) continue;
            drawText(canvas, run.text, screen.textColor, x, run.baseline, layout->fontSize, layout->ascent);
        }
    }
    canvas.restore();
}

}  // namespace pavexa
