/*
 * Draws a scene in a fixed layer order: the background, the screens in list order, the foreground
 * cut from the background, then dimensions and annotations. renderSceneReference sets the scale
 * from scene units to output pixels and makes the background picture once, for both background and
 * foreground. Each screen likewise makes its content picture once, and its surface and its glow
 * share it. The glow and the foreground need pixels of their own, so they are drawn in layers as
 * large as the painter's device, under the same device transform, and laid back with the transform
 * reset.
 */
#include "testing/reference_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/effect/render/led_look.h"
#include "app/effect/render/render.h"
#include "app/effect/render/render_foreground.h"
#include "app/effect/render/render_mesh.h"
#include "app/effect/render/render_night.h"
#include "app/effect/render/render_shadow.h"
#include "app/effect/scene/perspective.h"
#include "app/effect/scene/text_area.h"

namespace pavexa::test {

namespace {

// The screen's content (already in its LED look where the screen has it), flat text and brightness,
// on a canvas already clipped to its outline. `outputScale` is output pixels per scene pixel, which
// decides how fine a perspective mesh is.
void drawSurfaceLiterally(QPainter& canvas, const ScreenConfig& screen, const QImage& picture, double t,
                          double outputScale, const QPainterPath& path) {
    const QSize size = picture.size();
    if (drawsDirectly(screen)) {
        canvas.save();
        // The last call acts on a point first: the picture is scaled to the surface, moved so its
        // centre is the origin, rotated, then placed. A 1920 × 1080 picture on a 960 × 540 surface
        // takes its far corner to (960, 540), then (480, 270), which turns about the screen's
        // centre.
        canvas.translate(screen.x + screen.sw / 2, screen.y + screen.sh / 2);
        canvas.rotate(screen.rotation);
        canvas.translate(-screen.sw / 2, -screen.sh / 2);
        canvas.scale(screen.sw / size.width(), screen.sh / size.height());
        canvas.drawImage(QPointF(0, 0), picture);
        canvas.restore();
    } else if (drawsThroughPerspective(screen)) {
        // Picture corners to surface corners: the one projective map that does so is the
        // screen's perspective, rotation and placement together.
        const QPolygonF pictureCorners({QPointF(0, 0), QPointF(size.width(), 0),
                                        QPointF(size.width(), size.height()), QPointF(0, size.height())});
        // The corners must run in the same order as pictureCorners, clockwise from the top left,
        // or the picture comes out mirrored or twisted.
        const QPolygonF surfaceCorners({surfacePoint(screen, 0, 0), surfacePoint(screen, 1, 0),
                                        surfacePoint(screen, 1, 1), surfacePoint(screen, 0, 1)});
        QTransform map;
        // Without a map no picture is drawn, but flat text and brightness still follow.
        if (QTransform::quadToQuad(pictureCorners, surfaceCorners, map)) {
            canvas.save();
            // `true` combines the map with the canvas's transform instead of replacing it, which
            // keeps the scale to output pixels.
            canvas.setTransform(map, true);
            canvas.drawImage(QPointF(0, 0), picture);
            canvas.restore();
        }
    } else {
        for (const MeshTriangle& cell : meshTriangles(screen, size, outputScale))
            triangle(canvas, picture, cell.source, cell.target);
    }
    // Brightness comes after the flat text, so it acts on text and picture alike. It is given the
    // outline's bounding box, and the caller's clip confines it to the outline.
    if (hasFlatText(screen)) drawFlatText(canvas, screen, textArea(screen), t);
    brightness(canvas, path.boundingRect(), screen.brightness);
}

// The glow of a lit screen at night, step by step at full resolution: the screen's surface drawn
// alone, each colour channel blurred by glowSigma, times the glow's strength and how little the
// outline covers each pixel, added to what the canvas holds.
void drawGlowLiterally(QPainter& canvas, const Scene& scene, const ScreenConfig& screen,
                       const QImage& picture, double t, double outputScale, const QPainterPath& path) {
    const double strength = glowStrength(scene.ambient);
    const QPaintDevice* device = canvas.device();
    // Written as a negation so that a NaN strength returns too.
    if (!(strength > 0) || !device) return;
    const QTransform toDevice = canvas.deviceTransform();
    const QPainterPath devicePath = toDevice.map(path);
    // Measured on the outline in device pixels, because the blur below runs on device pixels.
    const double sigma = glowSigma(devicePath.boundingRect());
    const QSize size(device->width(), device->height());

    QImage surface(size, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    QImage coverage(size, QImage::Format_Alpha8);
    coverage.fill(0);
    {
        // Both painters end with this block, before their images are read below.
        QPainter painter(&surface);
        painter.setRenderHints(canvas.renderHints());
        painter.setTransform(toDevice);
        painter.setClipPath(path);
        drawSurfaceLiterally(painter, screen, picture, t, outputScale, path);
        QPainter outline(&coverage);
        outline.setRenderHint(QPainter::Antialiasing);
        outline.fillPath(devicePath, Qt::black);
    }
    std::array<QImage, 3> planes;
    // Each channel goes into an image of its own because blurAlpha works on a single channel. The
    // surface is premultiplied, so transparent pixels hold 0 and add no light, and half-covered
    // edge pixels count in proportion.
    for (int k = 0; k < 3; ++k) {
        planes[size_t(k)] = QImage(size, QImage::Format_Alpha8);
        for (int y = 0; y < size.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
            uchar* out = planes[size_t(k)].scanLine(y);
            for (int x = 0; x < size.width(); ++x)
                out[x] = uchar(k == 0 ? qRed(in[x]) : k == 1 ? qGreen(in[x]) : qBlue(in[x]));
        }
        blurAlpha(planes[size_t(k)], sigma, sigma);
    }
    QImage glow(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(glow.scanLine(y));
        const uchar* covered = coverage.constScanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            // Full coverage (255) gives 0, so the glow adds nothing inside the outline, and edge
            // pixels get a share. With strength 0.5 and coverage 51 the factor is 0.5 × 204 / 255
            // = 0.4, and a blurred value of 200 adds 80.
            const double factor = strength * (255 - covered[x]) / 255;
            const auto channel = [&](int k) {
                return int(std::lround(planes[size_t(k)].constScanLine(y)[x] * factor));
            };
            const int r = channel(0), g = channel(1), b = channel(2);
            // In a premultiplied format no channel may exceed alpha, so alpha is the largest of
            // the three.
            out[x] = qRgba(r, g, b, std::max({r, g, b}));
        }
    }
    canvas.save();
    // The glow is already in device pixels; the scene's scale would apply to it a second time.
    canvas.resetTransform();
    canvas.setCompositionMode(QPainter::CompositionMode_Plus);
    canvas.drawImage(QPointF(0, 0), glow);
    canvas.restore();
}

// `toOutput` scales scene pixels to output pixels, which decides how fine a perspective mesh is
// and how the LED look draws its dots.
void drawScreenLiterally(QPainter& canvas, const Scene& scene, const ScreenConfig& screen,
                         const ResourceTable& resources, double t, const QTransform& toOutput) {
    // The larger of the two scales, so the mesh is fine enough for the axis with more pixels.
    // Reading m11 and m22 suits a pure scale, which is what renderSceneReference passes.
    const double outputScale = std::max(toOutput.m11(), toOutput.m22());
    const QList<QPointF> outline = boundary(screen);
    const QImage picture = ledLookPicture(screen, contentPicture(screen, resources, t), toOutput);
    canvas.save();
    const QPainterPath path = polygon(outline);
    // Shadow and wrap are drawn before the clip is set, so they can reach beyond the outline.
    if (screen.shadow) drawShadow(canvas, path);
    drawScreenWrap(canvas, path, screen, scene);
    canvas.setClipPath(path, Qt::IntersectClip);
    canvas.save();
    canvas.setClipPath(path, Qt::IntersectClip);
    drawSurfaceLiterally(canvas, screen, picture, t, outputScale, path);
    canvas.restore();
    canvas.restore();
    // Must follow both restores: the glow falls outside the outline, and the clip would cut it
    // off.
    if (givesLight(screen, resources))
        drawGlowLiterally(canvas, scene, screen, picture, t, outputScale, path);
}

// The background drawn again in a layer of its own, cut to the mask's coverage fitted like the
// photo, laid over everything drawn so far.
void drawForegroundLiterally(QPainter& canvas, const Scene& scene, const QImage& photo) {
    const QPaintDevice* device = canvas.device();
    if (!hasForeground(scene, photo) || !device) return;
    QImage layer(device->width(), device->height(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHints(canvas.renderHints());
    // The layer's pixels then match the canvas's one to one, so it can be laid back without
    // resampling.
    painter.setTransform(canvas.deviceTransform());
    drawSceneBackground(painter, scene, photo);
    // Grey values become alpha byte for byte.
    QImage mask = scene.foregroundMask.toImage();
    // This relabels the pixels and converts nothing, so it needs a mask of eight bits per pixel.
    mask.reinterpretAsFormat(QImage::Format_Alpha8);
    // DestinationIn keeps the layer's own colours and multiplies them by the mask's alpha: 255
    // keeps a pixel, 0 removes it, 128 leaves about half.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    fitMedia(painter, mask, scene.backgroundFit, scene.canvasW, scene.canvasH, scene.backgroundZoom);
    painter.end();
    canvas.save();
    canvas.resetTransform();
    canvas.drawImage(QPointF(0, 0), layer);
    canvas.restore();
}

}  // namespace

bool drawsThroughPerspective(const ScreenConfig& screen) {
    // Grid offsets bend the surface between its corners, which one projective map cannot follow,
    // so such screens go through the mesh.
    return !drawsDirectly(screen) && perspectiveOf(screen) && screen.gridOffsets.isEmpty();
}

void renderSceneReference(QPainter& canvas, const Scene& scene, const ResourceTable& resources, double t,
                          double width, double height) {
    // Guards the divisions below; the negated form also turns NaN away.
    if (!(width > 0 && height > 0 && scene.canvasW > 0 && scene.canvasH > 0)) return;
    canvas.save();
    canvas.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                          QPainter::TextAntialiasing);
    canvas.scale(width / scene.canvasW, height / scene.canvasH);
    const QImage photo = backgroundPicture(scene, resources, t);
    drawSceneBackground(canvas, scene, photo);
    const QTransform toOutput = QTransform::fromScale(width / scene.canvasW, height / scene.canvasH);
    for (const ScreenConfig& screen : scene.screens)
        if (isDrawable(screen)) drawScreenLiterally(canvas, scene, screen, resources, t, toOutput);
    // After every screen and its glow, so the foreground covers them, but before dimensions and
    // annotations, which stay readable on top.
    drawForegroundLiterally(canvas, scene, photo);
    for (const ScreenConfig& screen : scene.screens)
        if (isDrawable(screen) && screen.showDimensions) drawScreenDimensions(canvas, screen);
    for (const SceneAnnotation& annotation : scene.annotations)
        drawAnnotation(canvas, annotation.start, annotation.end, annotation.text, annotation.color,
                       annotation.size);
    canvas.restore();
}

QImage renderReferenceImage(const Scene& scene, const ResourceTable& resources, double t, int width,
                            int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the scene is blended over what is there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderSceneReference(painter, scene, resources, t, width, height);
    painter.end();
    return image;
}

}  // namespace pavexa::test
