#pragma once

#include <QColor>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>

#include "app/effect/scene/model.h"

namespace pavexa {

// One measured piece of text: advance width on one line, ascent and descent of its first line.
struct Metrics {
    double width = 0;
    double ascent = 0;
    double descent = 0;
};

// One piece placed for drawing, in the text block's own coordinates.
struct Run {
    QString text;
    double x = 0;
    double baseline = 0;
};

// How a screen's text is placed in an area at one moment; drawScreenText draws exactly this.
struct ScreenTextLayout {
    double fontSize = 0;   // F, px
    double ascent = 0;     // largest ascent over the lines (A)
    double descent = 0;    // largest descent over the lines (D)
    double linePitch = 0;  // L
    double margin = 0;     // m
    QList<Run> runs;
    QList<double> runWidths;  // advance width of each run
    QRectF block;             // bounds of all runs in block coordinates
    double angle = 0;         // radians
    double scale = 1;         // s
    QPointF anchor;           // where the centre of the block lands in the area's frame
    double period = 0;        // cycle length P in block units; 0 when not scrolling
    double shift = 0;         // scroll shift Q in block units
    QList<int> copies{0};     // copy indices k drawn at run x + Q + k·P

    // Maps block coordinates into the area's frame (translate, rotate, scale, centre the block).
    QTransform transform() const;
};

// The bold text style every screen text uses, at the given pixel size.
QFont screenTextFont(double pixelSize);

// Lays out the screen's text in `area` with the height reference `heightReference` at time t
// (seconds). Nothing when the text is blank, the area or its inner box is empty, or a value
// needed is not finite.
std::optional<ScreenTextLayout> layoutScreenText(const ScreenConfig& screen, const QRectF& area,
                                                 double heightReference, double t);

// Draws the screen's text into `area` on `canvas`; leaves the painter state as it was.
void drawScreenText(QPainter& canvas, const ScreenConfig& screen, const QRectF& area, double heightReference,
                    double t);

// Measures `text` on one line at `fontSize` px.
Metrics measure(const QString& text, const QColor& colour, double fontSize);

// Draws one piece with its top at baseline − ascent and its left edge at x.
void drawText(QPainter& canvas, const QString& text, const QColor& colour, double x, double baseline,
              double fontSize, double ascent);

}  // namespace pavexa
