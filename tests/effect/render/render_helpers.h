#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdlib>

#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"

namespace pavexa::test {

// The scene rendered by renderScene into a new image of its canvas size (or `size`), through
// `cache` when one is given.
inline QImage renderToImage(const Scene& scene, const ResourceTable& resources = {}, double t = 0,
                            QSize size = QSize(), RenderCache* cache = nullptr) {
    if (!size.isValid()) size = QSize(int(scene.canvasW), int(scene.canvasH));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderScene(painter, scene, resources, t, size.width(), size.height(), cache);
    painter.end();
    return image;
}

// The same at `size`, the first moment.
inline QImage renderAt(const Scene& scene, const ResourceTable& resources, QSize size,
                       RenderCache* cache = nullptr) {
    return renderToImage(scene, resources, 0, size, cache);
}

// A scene with no screens: the canvas alone.
inline Scene emptyScene() {
    Scene scene;
    scene.screens.clear();
    return scene;
}

// Whether two colours differ by at most `tolerance` in each channel.
inline bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// Bounding box of the pixels within `tolerance` of `colour`.
inline QRect colourBounds(const QImage& image, QRgb colour, int tolerance, const QRect& within = QRect()) {
    const QRect area = within.isValid() ? within & image.rect() : image.rect();
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixel(x, y), colour, tolerance)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// `colour` under a veil of `veil` (opaque colours, straight alpha for the veil).
inline QRgb veiled(QRgb colour, const QColor& veil) {
    const double a = veil.alphaF();
    auto mix = [&](int c, int v) { return int(std::lround(c * (1 - a) + v * a)); };
    return qRgb(mix(qRed(colour), veil.red()), mix(qGreen(colour), veil.green()),
                mix(qBlue(colour), veil.blue()));
}

}  // namespace pavexa::test
