#include "testing/reference_renderer.h"

#include <algorithm>

#include "app/effect/render/led_look.h"
#include "app/effect/render/render.h"
#include "app/effect/render/render_mesh.h"
#include "app/effect/render/render_shadow.h"
#include "app/effect/scene/perspective.h"

namespace pavexa::test {

namespace {

// `toOutput` scales scene pixels to output pixels, which decides how fine a perspective mesh is
// and how the LED look draws its dots.
void drawScreenLiterally(QPainter& canvas, const Scene& scene, const ScreenConfig& screen,
                         const ResourceTable& resources, double t, const QTransform& toOutput) {
    const double outputScale = std::max(toOutput.m11(), toOutput.m22());
    const QList<QPointF> outline = boundary(screen);
    const QImage picture = ledLookPicture(screen, contentPicture(screen, resources, t), toOutput);
    const QSize size = picture.size();
    canvas.save();
    const QPainterPath path = polygon(outline);
    if (screen.shadow) drawShadow(canvas, path);
    drawScreenWrap(canvas, path, screen, scene);
    canvas.setClipPath(path, Qt::IntersectClip);
    canvas.save();
    canvas.setClipPath(path, Qt::IntersectClip);
    if (drawsDirectly(screen)) {
        canvas.save();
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
        const QPolygonF surfaceCorners({surfacePoint(screen, 0, 0), surfacePoint(screen, 1, 0),
                                        surfacePoint(screen, 1, 1), surfacePoint(screen, 0, 1)});
        QTransform map;
        if (QTransform::quadToQuad(pictureCorners, surfaceCorners, map)) {
            canvas.save();
            canvas.setTransform(map, true);
            canvas.drawImage(QPointF(0, 0), picture);
            canvas.restore();
        }
    } else {
        for (const MeshTriangle& cell : meshTriangles(screen, size, outputScale))
            triangle(canvas, picture, cell.source, cell.target);
    }
    if (hasFlatText(screen)) drawFlatText(canvas, screen, t);
    brightness(canvas, path.boundingRect(), screen.brightness);
    canvas.restore();
    canvas.restore();
    if (screen.showDimensions) drawScreenDimensions(canvas, screen);
}

}  // namespace

bool drawsThroughPerspective(const ScreenConfig& screen) {
    return !drawsDirectly(screen) && perspectiveOf(screen) && screen.gridOffsets.isEmpty();
}

void renderSceneReference(QPainter& canvas, const Scene& scene, const ResourceTable& resources, double t,
                          double width, double height) {
    if (!(width > 0 && height > 0 && scene.canvasW > 0 && scene.canvasH > 0)) return;
    canvas.save();
    canvas.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                          QPainter::TextAntialiasing);
    canvas.scale(width / scene.canvasW, height / scene.canvasH);
    drawSceneBackground(canvas, scene, backgroundPicture(scene, resources, t));
    const QTransform toOutput = QTransform::fromScale(width / scene.canvasW, height / scene.canvasH);
    for (const ScreenConfig& screen : scene.screens)
        if (isDrawable(screen)) drawScreenLiterally(canvas, scene, screen, resources, t, toOutput);
    for (const SceneAnnotation& annotation : scene.annotations)
        drawAnnotation(canvas, annotation.start, annotation.end, annotation.text, annotation.color,
                       annotation.size);
    canvas.restore();
}

QImage renderReferenceImage(const Scene& scene, const ResourceTable& resources, double t, int width,
                            int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderSceneReference(painter, scene, resources, t, width, height);
    painter.end();
    return image;
}

}  // namespace pavexa::test
