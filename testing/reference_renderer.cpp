#include "testing/reference_renderer.h"

#include "app/effect/render/render.h"
#include "app/effect/render/render_mesh.h"
#include "app/effect/render/render_shadow.h"

namespace pavexa::test {

namespace {

void drawScreenLiterally(QPainter& canvas, const Scene& scene, const ScreenConfig& screen,
                         const ResourceTable& resources, double t) {
    const QList<QPointF> outline = boundary(screen);
    const QImage picture = contentPicture(screen, resources, t);
    const QSize size = pictureSize(screen);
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
    } else {
        for (const MeshTriangle& cell : meshTriangles(screen, size))
            triangle(canvas, picture, cell.source, cell.target);
    }
    if (hasFlatText(screen)) drawFlatText(canvas, screen, t);
    brightness(canvas, path.boundingRect(), screen.brightness);
    canvas.restore();
    canvas.restore();
    if (screen.showDimensions) drawScreenDimensions(canvas, screen);
}

}  // namespace

void renderSceneReference(QPainter& canvas, const Scene& scene, const ResourceTable& resources, double t,
                          double width, double height) {
    if (!(width > 0 && height > 0 && scene.canvasW > 0 && scene.canvasH > 0)) return;
    canvas.save();
    canvas.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                          QPainter::TextAntialiasing);
    canvas.scale(width / scene.canvasW, height / scene.canvasH);
    drawSceneBackground(canvas, scene, backgroundPicture(scene, resources, t));
    for (const ScreenConfig& screen : scene.screens)
        if (isDrawable(screen)) drawScreenLiterally(canvas, scene, screen, resources, t);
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
