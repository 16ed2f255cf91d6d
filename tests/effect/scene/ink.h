#pragma once

#include <QImage>
#include <QRect>

namespace pavexa::test {

// A transparent canvas of the given size to draw text on.
inline QImage blankCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Bounding box of every pixel whose alpha exceeds `threshold`; empty when nothing was drawn.
inline QRect inkBounds(const QImage& image, int threshold = 0) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > threshold) bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

}  // namespace pavexa::test
