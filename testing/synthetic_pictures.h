#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <cmath>
#include <cstdint>
#include <vector>

namespace pavexa::test {

// A photograph-like picture made in code: two colour gradients under smooth value noise with a
// lattice of `cell` pixels, so neighbouring pixels differ a little and regions differ a lot.
// Deterministic for a given seed.
inline QImage syntheticPicture(QSize size, quint32 seed, int cell = 48) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const int latticeW = size.width() / cell + 2, latticeH = size.height() / cell + 2;
    std::vector<float> lattice(size_t(latticeW) * size_t(latticeH));
    quint32 state = seed * 2654435761u + 1;
    for (float& value : lattice) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        value = float(state % 1000) / 999.0f;
    }
    auto noise = [&](int x, int y) {
        const float fx = float(x) / float(cell), fy = float(y) / float(cell);
        const int ix = int(fx), iy = int(fy);
        const float tx = fx - float(ix), ty = fy - float(iy);
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        auto at = [&](int cx, int cy) { return lattice[size_t(cy) * size_t(latticeW) + size_t(cx)]; };
        const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
        const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
        return top + (bottom - top) * sy;
    };
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const float n = noise(x, y);
            const int r = int(255.0f * (0.15f + 0.7f * float(x) / float(size.width())) * (0.6f + 0.4f * n));
            const int g = int(255.0f * (0.2f + 0.6f * float(y) / float(size.height())) * (0.7f + 0.3f * n));
            const int b = int(255.0f * n);
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

}  // namespace pavexa::test
