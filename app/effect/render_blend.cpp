/*
 * Draws one 32-bit image onto another row by row, either blended, blended through a mask or
 * copied. The public functions return without drawing on other pixel formats, then clip the layer
 * to the target with overlap and hand row pointers to overRow, overRowMasked or memcpy. The
 * clipped area is in target coordinates, so a layer row or column is found by subtracting origin,
 * and clipping first keeps those indices inside the layer.
 */
#include "app/effect/render_blend.h"

#include <QRect>

#include <algorithm>
#include <cstring>

#include "app/effect/pixel_ops.h"

namespace pavexa {

namespace {

using namespace pixel;

bool isPixelFormat(const QImage& image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
}

// Source-over of `count` pixels; opaque and empty stretches of the source are cheap.
void overRow(quint32* target, const quint32* source, int count) {
    int i = 0;
#ifdef PAVEXA_PIXEL_SSE2
    const __m128i opaque = _mm_set1_epi32(int(0xff000000));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i alpha = _mm_and_si128(s, opaque);
        // Four opaque pixels replace the target without blending. The mask has one bit per byte,
        // so 0xffff means all four passed; alphas 255, 255, 0, 255 go on to the blend.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), s);
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) != 0xffff) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), overPixels(s, d));
        }
    }
#endif
    for (; i < count; ++i)
        target[i] = blendCoverage(target[i], source[i], 255);
}

// Source-over of `count` pixels with coverage from `coverage`.
void overRowMasked(quint32* target, const quint32* source, const uchar* coverage, int count) {
    int i = 0;
#ifdef PAVEXA_PIXEL_SSE2
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xffff) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                         overPixels(scalePixels(s, widenBytes(coverage + i)), d));
    }
#endif
    for (; i < count; ++i)
        if (source[i] && coverage[i]) target[i] = blendCoverage(target[i], source[i], coverage[i]);
}

// The rows and columns of the layer that fall on the target, in target coordinates.
QRect overlap(const QImage& target, const QImage& layer, QPoint origin) {
    // A layer 10 pixels wide at x = -3 covers target columns 0 to 6 of a wide enough target, and
    // the callers then start at layer column 3. Without an overlap the rectangle is empty and
    // their row loops do not run.
    return QRect(origin, layer.size()).intersected(target.rect());
}

}  // namespace

void blendLayer(QImage& target, const QImage& layer, QPoint origin, const SkipRuns* skip) {
    if (!isPixelFormat(target) || !isPixelFormat(layer)) return;
    const QRect area = overlap(target, layer, origin);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(target.scanLine(y));
        const auto* source = reinterpret_cast<const quint32*>(layer.constScanLine(y - origin.y()));
        // The default is an empty run just past the right edge: the first overRow then draws the
        // whole row and the second gets zero pixels.
        int skipStart = area.right() + 1, skipEnd = skipStart;
        if (skip && size_t(y - origin.y()) < skip->size()) {
            const auto& run = (*skip)[size_t(y - origin.y())];
            // Both ends are brought into the area, the second to no less than the first, so a
            // reversed run counts as empty. For columns 0 to 99 and a run of 20 to 60, 20 pixels
            // are drawn on the left and 40 on the right.
            skipStart = std::clamp(run.first, area.left(), area.right() + 1);
            skipEnd = std::clamp(run.second, skipStart, area.right() + 1);
        }
        overRow(line + area.left(), source + (area.left() - origin.x()), skipStart - area.left());
        overRow(line + skipEnd, source + (skipEnd - origin.x()), area.right() + 1 - skipEnd);
    }
}

void blendLayerMasked(QImage& target, const QImage& layer, QPoint origin, const CoverageMask& mask) {
    // A null mask draws nothing; it does not stand for full coverage.
    if (!isPixelFormat(target) || !isPixelFormat(layer) || mask.isNull()) return;
    const QRect area = overlap(target, layer, origin).intersected(QRect(mask.origin, mask.alpha.size()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(target.scanLine(y));
        const auto* source = reinterpret_cast<const quint32*>(layer.constScanLine(y - origin.y()));
        const uchar* coverage = mask.alpha.constScanLine(y - mask.origin.y());
        overRowMasked(line + area.left(), source + (area.left() - origin.x()),
                      coverage + (area.left() - mask.origin.x()), area.width());
    }
}

void copyLayer(QImage& target, const QImage& layer, QPoint origin) {
    if (!isPixelFormat(target) || !isPixelFormat(layer)) return;
    const QRect area = overlap(target, layer, origin);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Nothing is blended: the layer's alpha bytes replace the target's along with the colours.
        std::memcpy(reinterpret_cast<quint32*>(target.scanLine(y)) + area.left(),
                    reinterpret_cast<const quint32*>(layer.constScanLine(y - origin.y())) +
                        (area.left() - origin.x()),
                    size_t(area.width()) * 4);
    }
}

}  // namespace pavexa
