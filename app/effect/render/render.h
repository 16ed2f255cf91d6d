#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa {

class RenderCache;

// Draws the scene at time t (seconds) scaled to width × height output pixels: base colour,
// background picture darkened to the ambient level, every screen with its shadow, wrap, deformed
// content, flat text, brightness and (below daylight) glow, the screens' dimensions and the free
// annotations. The one renderer of the live
// view and of every export. Leaves the canvas state as it found it.
//
// Pixels are computed straight in the target when the canvas paints on an ARGB32_Premultiplied
// or RGB32 image without transform, clip or opacity; on any other canvas the scene is drawn into
// an image first (at the device's pixel ratio) and that image is drawn. Give a cache that lives
// across frames to reuse content pictures, shadows and layers while they are unchanged; without
// one every picture is made anew. Draws nothing for a width, height or canvas size that is not a
// positive number. Screens for which isDrawable fails are left out.
//
// With an `origin`, the canvas shows the drawing of `width` × `height` from that point on, as a
// scrolled view of a large scale does: on an image only the part the image holds is rendered.
void renderScene(QPainter& canvas, const Scene& scene, const ResourceTable& resources, double t, double width,
                 double height, RenderCache* cache = nullptr, QPointF origin = {});

// Renders the scene into an image of its canvas size times `scale` (rounded, at least 1 × 1).
QImage renderSceneImage(const Scene& scene, const ResourceTable& resources, double t, double scale = 1,
                        RenderCache* cache = nullptr);

// One dimension line from start to end in `colour`, width 2, with an arrow head pointing
// outwards at each end and the label `text` at font size `size` centred above its midpoint.
void drawAnnotation(QPainter& canvas, QPointF start, QPointF end, const QString& text, const QColor& colour,
                    double size);

// The closed path through the points.
QPainterPath polygon(const QList<QPointF>& points);

// ---- Steps shared by the renderer and its reference ------------------------------------------
// All in scene pixels, on a canvas already scaled to the output.

// The base colour over the whole canvas, then the background picture (if not null) fitted with
// the scene's fit and zoom, veiled with its brightness and darkened to the ambient level.
void drawSceneBackground(QPainter& canvas, const Scene& scene, const QImage& picture);

// The picture the scene's background shows at time t, or a null image.
QImage backgroundPicture(const Scene& scene, const ResourceTable& resources, double t);

// The screen's outline path filled with its border colour, and the wrap stroke of width
// 2·border with rounded joins when border > 0. A wrap wide enough to reach every point of the
// scene's canvas is drawn only that wide: it looks the same, and stroking a path with an
// immense pen takes the painter seconds.
void drawScreenWrap(QPainter& canvas, const QPainterPath& outline, const ScreenConfig& screen,
                    const Scene& scene);

// The text of a screen that does not follow the surface: flat in the unrotated box frame placed
// on the surface's centre, in `area` (the screen's textArea) of that frame.
void drawFlatText(QPainter& canvas, const ScreenConfig& screen, const QRectF& area, double t);

// Whether the screen's text is drawn flat over the mapped content.
bool hasFlatText(const ScreenConfig& screen);

// The width dimension 35 px above the top corners and the height dimension 40 px right of the
// right-hand corners, labelled with the physical size in whole millimetres.
void drawScreenDimensions(QPainter& canvas, const ScreenConfig& screen);

}  // namespace pavexa
