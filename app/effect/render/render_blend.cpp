/*
 * Composites one 32-bit premultiplied image onto another, row by row. The three layer functions
 * first cut the layer to the part that falls on the target, then hand each row to a row blender or
 * to memcpy. The row blenders start with eight pixels at a time where the processor allows it, go
 * on with four and end one by one, passing the column index along. Opaque runs found beforehand
 * let blendLayer copy solid stretches instead of blending them.
 */
#include "app/effect/render/render_blend.h"

#include <QRect>

#include <algorithm>
#include <cstring>

#include "app/effect/render/pixel_ops.h"

namespace pavexa {

namespace {

using namespace pixel;

// Both formats hold four bytes per pixel with alpha in the top byte, so a row can be read as
// quint32. The layer functions draw nothing for any other format.
bool isPixelFormat(const QImage& image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
}

#ifdef PAVEXA_PIXEL_AVX2
// Source-over of eight pixels at a time, each scaled by its coverage first when `coverage` is
// given; returns how many pixels it did (a multiple of eight).
PAVEXA_TARGET_AVX2 int overRowAvx2(quint32* target, const quint32* source, const uchar* coverage, int count) {
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        // An all-zero premultiplied pixel adds nothing and keeps the target whole, so eight of
        // them need no write.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(s, zero)) == -1) continue;
        if (coverage) {
            // Coverage scales alpha along with the colours, so the inverse taken below already
            // reflects partial coverage.
            s = scalePixels8(
                s, _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + i))));
        } else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, opaque), opaque)) == -1) {
            // Only reached without coverage: a partly covered opaque pixel would still need the
            // target beneath it.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + i));
        // The target keeps 255 minus the source alpha: at alpha 64 it is scaled by 191 of 255.
        const __m256i inverse = _mm256_sub_epi32(full, _mm256_srli_epi32(s, 24));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i),
                            _mm256_add_epi32(s, scalePixels8(d, inverse)));
    }
    return i;
}
#endif

// Source-over of `count` pixels; opaque and empty stretches of the source are cheap.
void overRow(quint32* target, const quint32* source, int count) {
    // Each loop goes on where the last one stopped: of 15 pixels with both vector paths in use, 8
    // go first, then 4, then 3 singly.
    int i = 0;
#ifdef PAVEXA_PIXEL_AVX2
    if (cpuHasAvx2()) i = overRowAvx2(target, source, nullptr, count);
#endif
#ifdef PAVEXA_PIXEL_SSE2
    const __m128i opaque = _mm_set1_epi32(int(0xff000000));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i alpha = _mm_and_si128(s, opaque);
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
#ifdef PAVEXA_PIXEL_AVX2
    if (cpuHasAvx2()) i = overRowAvx2(target, source, coverage, count);
#endif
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
    // Without overlap the rectangle is empty and its bottom lies above its top, so the callers'
    // row loops do not run.
    return QRect(origin, layer.size()).intersected(target.rect());
}

}  // namespace

OpaqueRuns opaqueRuns(const QImage& layer) {
    // One entry per row even for an unsupported format, where each stays the empty run {0, 0}.
    OpaqueRuns runs(size_t(std::max(layer.height(), 0)));
    if (!isPixelFormat(layer)) return runs;
    const int width = layer.width();
    for (int y = 0; y < layer.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(layer.constScanLine(y));
        int best = 0, bestLength = 0;
        for (int x = 0; x < width;) {
            // Alpha is the top byte, so as an unsigned number any pixel from 0xff000000 up is
            // fully opaque.
            if (line[x] < 0xff000000u) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && line[x] >= 0xff000000u)
                ++x;
            // The strict comparison keeps the leftmost of equally long runs.
            if (x - start > bestLength) best = start, bestLength = x - start;
        }
        runs[size_t(y)] = {best, best + bestLength};
    }
    return runs;
}

void blendLayer(QImage& target, const QImage& layer, QPoint origin, const OpaqueRuns* opaque) {
    if (!isPixelFormat(target) || !isPixelFormat(layer)) return;
    const QRect area = overlap(target, layer, origin);
    // QRect::right() is the last column inside, so one is added for an exclusive end.
    const int end = area.right() + 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(target.scanLine(y));
        const auto* row = reinterpret_cast<const quint32*>(layer.constScanLine(y - origin.y()));
        const auto source = [&](int x) { return row + (x - origin.x()); };
        // With no run both bounds sit at the end: the first overRow blends the whole row and the
        // other two steps get zero pixels.
        int copyStart = end, copyEnd = end;
        if (opaque && size_t(y - origin.y()) < opaque->size()) {
            const auto& run = (*opaque)[size_t(y - origin.y())];
            // Runs are in layer columns and may reach beyond the target. With origin x −10, a
            // 60-wide layer and a 30-wide target, the run 5..50 moves to −5..40 and is clamped to
            // 0..30, so the whole row is copied.
            copyStart = std::clamp(run.first + origin.x(), area.left(), end);
            copyEnd = std::clamp(run.second + origin.x(), copyStart, end);
        }
        overRow(line + area.left(), source(area.left()), copyStart - area.left());
        std::memcpy(line + copyStart, source(copyStart), size_t(copyEnd - copyStart) * 4);
        overRow(line + copyEnd, source(copyEnd), end - copyEnd);
    }
}

void blendLayerMasked(QImage& target, const QImage& layer, QPoint origin, const CoverageMask& mask) {
    if (!isPixelFormat(target) || !isPixelFormat(layer) || mask.isNull()) return;
    // The area is in target pixels, and each row pointer is shifted by its own image's origin.
    // Cutting to the mask's rectangle keeps the coverage reads inside it.
    const QRect area = overlap(target, layer, origin).intersected(QRect(mask.origin, mask.alpha.size()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(target.scanLine(y));
        const auto* source = reinterpret_cast<const quint32*>(layer.constScanLine(y - origin.y()));
        const uchar* coverage = mask.alpha.constScanLine(y - mask.origin.y());
        overRowMasked(line + area.left(), source + (area.left() - origin.x()),
                      coverage + (area.left() - mask.origin.x()), area.width());
    }
}

// Alpha is copied, not blended, so translucent source pixels replace the target too. The sprite
// builder relies on this to overwrite its previous image with the shadow and wrap layer.
void copyLayer(QImage& target, const QImage& layer, QPoint origin) {
    if (!isPixelFormat(target) || !isPixelFormat(layer)) return;
    const QRect area = overlap(target, layer, origin);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::memcpy(reinterpret_cast<quint32*>(target.scanLine(y)) + area.left(),
                    reinterpret_cast<const quint32*>(layer.constScanLine(y - origin.y())) +
                        (area.left() - origin.x()),
                    size_t(area.width()) * 4);
    }
}

}  // namespace pavexa
