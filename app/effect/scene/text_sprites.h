#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <functional>

namespace pavexa {

// Qt fills glyphs larger than 64 device pixels as paths on every draw, which costs milliseconds
// per line of screen text; a scrolling ticker would redraw them every frame. This cache keeps each
// piece of text rendered once per colour and device scale/rotation as an image, and blits it for
// every later draw that differs only by translation. Positions snap to whole device pixels.
//
// The cache is explicit, bounded (it starts over when it grows beyond a few tens of megabytes)
// and kept per thread, so export workers and the UI thread never share it.

// Draws a piece of text via the cache. `pieceToDevice` maps the piece's own coordinates to device
// pixels, `inkBounds` gives a rectangle holding everything `paint` draws in those coordinates,
// and `paint` draws the piece on a painter already set up with its transform and pen colour; both
// are called only when the piece is not cached yet. Returns false, having
// drawn nothing, when the canvas is not a raster image or the piece is too large to keep.
bool drawCachedTextPiece(QPainter& canvas, const QString& text, const QColor& colour,
                         const QTransform& pieceToDevice, const std::function<QRectF()>& inkBounds,
                         const std::function<void(QPainter&)>& paint);

// Forgets every sprite of the calling thread.
void clearTextSprites();

}  // namespace pavexa
