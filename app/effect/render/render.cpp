/*
 * Draws a scene through a painter and supplies the pieces a scene picture is built from:
 * background, screen wrap, flat text and dimension lines. A plain 32-bit image is drawn on
 * directly, pixel for pixel; any other canvas receives the scene as a picture prepared in the
 * cache's frame and then scaled into place. Making a scene image takes the same entry, with a
 * fresh painter that qualifies for the direct path. Both paths work on the cache's store, or on
 * one that lives only for the call. The drawing helpers put back whatever painter state they
 * change.
 */
#include "app/effect/render/render.h"

#include <QPaintDevice>
#include <QPen>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>

#include "app/effect/render/render_cache.h"
#include "app/effect/render/render_fast.h"
#include "app/effect/render/render_night.h"
#include "app/effect/render/render_store.h"
#include "app/effect/scene/text_layout.h"

namespace pavexa {

namespace {

bool finite(double value) {
    return std::isfinite(value);
}
bool finite(QPointF p) {
    return finite(p.x()) && finite(p.y());
}

// The image the canvas paints on when the renderer can compute its pixels in place: a
// premultiplied 32-bit image painted without transform, opacity or blending mode, clipped to one
// rectangle at most. `window` is set to the pixels to draw: the clip's, or the whole image.
QImage* imageInPlace(QPainter& canvas, QRect& window) {
    QPaintDevice* device = canvas.device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const bool pixels =
        image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32;
    if (!pixels || image->devicePixelRatio() != 1) return nullptr;
    // With the identity transform the clip region read below, which is in logical coordinates, is
    // already in image pixels.
    if (!canvas.deviceTransform().isIdentity() || canvas.opacity() != 1 ||
        canvas.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    window = image->rect();
    if (canvas.hasClipping()) {
        const QRegion clip = canvas.clipRegion();
        if (clip.rectCount() > 1) return nullptr;
        // Clipped to nothing, nothing is drawn: an empty window that is not the whole image.
        window = clip.isEmpty() ? QRect(0, 0, 0, -1) : clip.boundingRect() & image->rect();
    }
    return image;
}

// A physical size as the dimension labels write it: whole millimetres, the fraction cut off.
QString millimetres(double value) {
    if (!finite(value)) return QString::number(value) + QStringLiteral(" mm");
    // Adding 0.0 turns a negative zero into plain zero: -0.4 truncates to -0 and would otherwise
    // be written with its sign. 2999.9 gives "2999 mm".
    return QString::number(std::trunc(value) + 0.0, 'f', 0) + QStringLiteral(" mm");
}

// `angle` points from the tip back along the shaft. The other two corners lie 12 units from the
// tip, 0.4 radians to either side of it, so the head is about 11 long and 9 wide.
void arrowHead(QPainter& canvas, QPointF tip, double angle) {
    const QPointF left = tip + 12 * QPointF(std::cos(angle - 0.4), std::sin(angle - 0.4));
    const QPointF right = tip + 12 * QPointF(std::cos(angle + 0.4), std::sin(angle + 0.4));
    canvas.drawPolygon(QPolygonF({tip, left, right}));
}

}  // namespace

void renderScene(QPainter& canvas, const Scene& scene, const ResourceTable& resources, double t, double width,
                 double height, RenderCache* cache, QPointF origin) {
    const bool usable = width > 0 && height > 0 && finite(width) && finite(height) && scene.canvasW > 0 &&
                        scene.canvasH > 0 && finite(scene.canvasW) && finite(scene.canvasH);
    if (!usable || !canvas.isActive()) return;
    RenderCache ownCache;
    RenderCache::Store& store = (cache ? *cache : ownCache).store();
    QRect window;
    if (QImage* image = imageInPlace(canvas, window)) {
        if (window.isEmpty()) return;
        renderSceneInto(canvas, *image, scene, resources, t, QSizeF(width, height), store, origin, window);
        return;
    }
    // Any other canvas gets the scene as an image at its own pixel density.
    const double ratio = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
    // Rounded up so that a fractional extent keeps its last partial pixel: 100.5 wide at ratio 1.5
    // is 150.75, which needs 151 pixels. The source rectangle below still uses 150.75, so the
    // scale stays exact.
    const QSize pixels(int(std::ceil(std::min(width * ratio, 16384.0))),
                       int(std::ceil(std::min(height * ratio, 16384.0))));
    if (store.frame.size() != pixels) store.frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // The frame is kept between calls and a new QImage starts uninitialised, so it must be cleared
    // either way.
    store.frame.fill(Qt::transparent);
    {
        // The inner block ends this painter before the frame is read as the source of drawImage.
        QPainter painter(&store.frame);
        renderSceneInto(painter, store.frame, scene, resources, t, QSizeF(width * ratio, height * ratio),
                        store);
    }
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    // The frame was rendered without `origin`, so the shift is made here: the scene point at
    // `origin` lands on the canvas's zero point.
    canvas.drawImage(QRectF(-origin, QSizeF(width, height)), store.frame,
                     QRectF(0, 0, width * ratio, height * ratio));
    canvas.restore();
}

QImage renderSceneImage(const Scene& scene, const ResourceTable& resources, double t, double scale,
                        RenderCache* cache) {
    const auto pixels = [&](double extent) {
        const double value = extent * scale;
        // At least one pixel a side, also for an extent that is not finite. 1920 at scale 0.5
        // gives 960.
        return finite(value) ? int(std::clamp(std::round(value), 1.0, 16384.0)) : 1;
    };
    QImage image(pixels(scene.canvasW), pixels(scene.canvasH), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The rounded image size is passed on, not the exact extent, so the scene fills the image to
    // its edges.
    renderScene(painter, scene, resources, t, image.width(), image.height(), cache);
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}

void drawAnnotation(QPainter& canvas, QPointF start, QPointF end, const QString& text, const QColor& colour,
                    double size) {
    if (!finite(start) || !finite(end)) return;
    canvas.save();
    canvas.setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap));
    canvas.drawLine(start, end);
    // For coinciding ends atan2(0, 0) gives 0, so the two heads simply lie level, back to back.
    const double angle = std::atan2(end.y() - start.y(), end.x() - start.x());
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(colour);
    arrowHead(canvas, start, angle);
    arrowHead(canvas, end, angle + M_PI);
    label(canvas, text, colour, (start.x() + end.x()) / 2, (start.y() + end.y()) / 2 - 12, size);
    canvas.restore();
}

QPainterPath polygon(const QList<QPointF>& points) {
    QPainterPath path;
    if (points.isEmpty()) return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    path.closeSubpath();
    return path;
}

// A null image means no background is set or its id is not in the table; drawSceneBackground then
// leaves just the base colour.
QImage backgroundPicture(const Scene& scene, const ResourceTable& resources, double t) {
    if (!scene.backgroundId) return {};
    const auto found = resources.constFind(*scene.backgroundId);
    return found == resources.cend() ? QImage() : frameAt(found.value(), t);
}

void drawSceneBackground(QPainter& canvas, const Scene& scene, const QImage& picture) {
    const QRectF whole(0, 0, scene.canvasW, scene.canvasH);
    canvas.fillRect(whole, scene.baseColor);
    // Without a picture neither the brightness nor the night veil is applied to the base colour.
    if (picture.isNull()) return;
    canvas.save();
    fitMedia(canvas, picture, scene.backgroundFit, scene.canvasW, scene.canvasH, scene.backgroundZoom);
    brightness(canvas, whole, scene.backgroundBrightness);
    const QColor night = ambientVeil(scene.ambient);
    if (night.alpha() > 0) canvas.fillRect(whole, night);
    canvas.restore();
}

void drawScreenWrap(QPainter& canvas, const QPainterPath& outline, const ScreenConfig& screen,
                    const Scene& scene) {
    canvas.fillPath(outline, screen.borderColor);
    // Written as a negation so that NaN is turned away too. The empty outline must be ruled out
    // before its first element is read.
    if (!(screen.border > 0) || !finite(screen.border) || outline.isEmpty()) return;
    // Every canvas point lies within this distance of the outline's first point, so a wrap this
    // wide already covers the whole canvas.
    const QPointF first = outline.elementAt(0);
    // The farthest point of a rectangle is one of its corners, so four distances suffice. On a
    // 1920 × 1080 canvas with the first point at (0, 0), reach is about 2203 and the border is
    // capped near 2204.
    double reach = 0;
    for (const QPointF corner : {QPointF(0, 0), QPointF(scene.canvasW, 0), QPointF(0, scene.canvasH),
                                 QPointF(scene.canvasW, scene.canvasH)})
        reach = std::max(reach, std::hypot(corner.x() - first.x(), corner.y() - first.y()));
    const double border = std::min(screen.border, reach + 1);
    // The pen is centred on the outline, so twice the border leaves one border's width outside it.
    // Round joins carry that full width around corners without the spikes of a mitre.
    canvas.strokePath(outline,
                      QPen(screen.borderColor, 2 * border, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
}

bool hasFlatText(const ScreenConfig& screen) {
    return screen.content == ContentKind::Text && !screen.followShape;
}

// Only the centre is taken from the screen's surface; the text itself stays a flat sw × sh
// rectangle. Points pass through the transforms in reverse order: for a 400 × 200 screen, local
// (200, 100) first moves to (0, 0), is unaffected by the rotation and lands on `centre`.
void drawFlatText(QPainter& canvas, const ScreenConfig& screen, const QRectF& area, double t) {
    const QPointF centre = surfacePoint(screen, 0.5, 0.5);
    canvas.save();
    canvas.translate(centre);
    canvas.rotate(screen.rotation);
    canvas.translate(-screen.sw / 2, -screen.sh / 2);
    drawScreenText(canvas, screen, area, screen.sh, t);
    canvas.restore();
}

// The lines run between the surface's corners, so they slant with the screen, but their offsets of
// 35 up and 40 right follow the canvas axes. The text gives the physical size, whatever length is
// drawn.
void drawScreenDimensions(QPainter& canvas, const ScreenConfig& screen) {
    const QPointF a = surfacePoint(screen, 0, 0), b = surfacePoint(screen, 1, 0),
                  c = surfacePoint(screen, 1, 1);
    drawAnnotation(canvas, a - QPointF(0, 35), b - QPointF(0, 35), millimetres(screen.physicalW),
                   screen.annotationColor, screen.annotationSize);
    drawAnnotation(canvas, b + QPointF(40, 0), c + QPointF(40, 0), millimetres(screen.physicalH),
                   screen.annotationColor, screen.annotationSize);
}

}  // namespace pavexa
