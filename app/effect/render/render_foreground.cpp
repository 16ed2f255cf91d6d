#include "app/effect/render/render_foreground.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/effect/render/pixel_ops.h"
#include "app/effect/render/render_content.h"

namespace pavexa {

namespace {

ForegroundKey keyOf(const Scene& scene, QSize photo, QSizeF scale, QPointF origin, QSize target) {
    return {photo, scene.backgroundFit, scene.backgroundZoom, scene.canvasW, scene.canvasH, scale, origin,
            target};
}

// The photo pixels of every tile that differs between the two masks of the same size.
QRect changedTiles(const ForegroundMask& now, const ForegroundMask& before) {
    QRect changed;
    for (int row = 0; row < now.tileRows(); ++row)
        for (int col = 0; col < now.tileCols(); ++col)
            if (now.tile(col, row) != before.tile(col, row)) changed |= now.tileRect(col, row);
    return changed;
}

// The photo pixels of every tile that covers anything.
QRect coveredTiles(const ForegroundMask& mask) {
    QRect covered;
    for (int row = 0; row < mask.tileRows(); ++row)
        for (int col = 0; col < mask.tileCols(); ++col)
            if (mask.tile(col, row)) covered |= mask.tileRect(col, row);
    return covered;
}

// How many of the `count` coverage bytes from `at` on equal `value`, eight at a time where it can.
int runOf(const uchar* at, int count, uchar value) {
    const quint64 word = quint64(value) * 0x0101010101010101ull;
    int n = 0;
    for (quint64 eight; n + 8 <= count; n += 8) {
        std::memcpy(&eight, at + n, 8);
        if (eight != word) break;
    }
    while (n < count && at[n] == value)
        ++n;
    return n;
}

// The covered runs of one row of coverage.
std::vector<CoverRun> coverRuns(const uchar* line, int width) {
    std::vector<CoverRun> runs;
    for (int i = 0; i < width;) {
        i += runOf(line + i, width - i, 0);
        if (i >= width) break;
        if (const int whole = runOf(line + i, width - i, 255)) {
            runs.push_back({i, i + whole, true});
            i += whole;
            continue;
        }
        int end = i + 1;
        while (end < width && line[end] != 0 && line[end] != 255)
            ++end;
        runs.push_back({i, end, false});
        i = end;
    }
    return runs;
}

// Lays `count` wholly covered pixels of the layer over the target: sixteen at a time copied when
// all are opaque, as a photo's are.
void layWhole(quint32* target, const quint32* source, int count) {
    for (int i = 0; i < count;) {
        const int n = std::min(16, count - i);
        quint32 all = 0xffffffffu;
        for (int k = i; k < i + n; ++k)
            all &= source[k];
        if (qAlpha(all) == 255)
            std::memcpy(target + i, source + i, size_t(n) * 4);
        else
            for (int k = i; k < i + n; ++k)
                target[k] = pixel::blendCoverage(target[k], source[k], 255);
        i += n;
    }
}

// Source-over of `count` pixels, each `source` pixel (or `colour` where there is no source) times
// its own coverage.
void layCovered(quint32* target, const quint32* source, quint32 colour, const uchar* coverage, int count) {
    int x = 0;
#ifdef PAVEXA_PIXEL_SSE2
    const __m128i flat = _mm_set1_epi32(int(colour));
    for (; x + 4 <= count; x += 4) {
        const __m128i pixels = source ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x)) : flat;
        auto* out = reinterpret_cast<__m128i*>(target + x);
        const __m128i covered = pixel::scalePixels(pixels, pixel::widenBytes(coverage + x));
        _mm_storeu_si128(out, pixel::overPixels(covered, _mm_loadu_si128(out)));
    }
#endif
    for (; x < count; ++x)
        target[x] = pixel::blendCoverage(target[x], source ? source[x] : colour, coverage[x]);
}

// Source-over of `colour` (premultiplied) on `count` pixels.
void layColour(quint32* target, quint32 colour, int count) {
    int x = 0;
#ifdef PAVEXA_PIXEL_SSE2
    const __m128i flat = _mm_set1_epi32(int(colour));
    for (; x + 4 <= count; x += 4) {
        auto* out = reinterpret_cast<__m128i*>(target + x);
        _mm_storeu_si128(out, pixel::overPixels(flat, _mm_loadu_si128(out)));
    }
#endif
    for (; x < count; ++x)
        target[x] = colour + pixel::byteMul(target[x], 255 - qAlpha(colour));
}

// Where the mask's photo pixels land on the target, as the background's painter maps them.
QTransform photoToTarget(const Scene& scene, QSize photo, QSizeF scale, QPointF origin) {
    const QRectF fitted =
        fittedRect(photo, scene.backgroundFit, scene.canvasW, scene.canvasH, scene.backgroundZoom);
    QTransform map;
    map.translate(-origin.x(), -origin.y());
    map.scale(scale.width(), scale.height());
    map.translate(fitted.left(), fitted.top());
    map.scale(fitted.width() / photo.width(), fitted.height() / photo.height());
    return map;
}

// Draws the mask's coverage into `output` of the coverage image, a band of rows at a time: each
// band from only the photo pixels it samples, so the memory follows the band, not the photo.
void drawCoverage(QImage& coverage, const ForegroundMask& mask, const QTransform& map, const QRect& output) {
    // Smooth sampling reaches a photo pixel beyond the one under a target pixel; the margin keeps
    // the patch's own edge out of reach, so every target pixel is sampled as from the whole mask.
    constexpr int kBandRows = 256, kMargin = 3;
    const QTransform back = map.inverted();
    const QRect photo(QPoint(0, 0), mask.size());
    QImage patch;
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int top = output.top(); top <= output.bottom(); top += kBandRows) {
        const QRect band(output.left(), top, output.width(), std::min(kBandRows, output.bottom() + 1 - top));
        const QRect source =
            back.mapRect(QRectF(band)).toAlignedRect().adjusted(-kMargin, -kMargin, kMargin, kMargin) & photo;
        painter.resetTransform();
        painter.setClipRect(band);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(band, Qt::transparent);
        if (source.isEmpty()) continue;
        if (patch.size() != source.size()) patch = QImage(source.size(), QImage::Format_Alpha8);
        mask.copyInto(patch, source, source.topLeft());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setTransform(map);
        painter.drawImage(QPointF(source.topLeft()), patch);
    }
}

}  // namespace

bool hasForeground(const Scene& scene, const QImage& picture) {
    return !picture.isNull() && !scene.foregroundMask.isNull() &&
           scene.foregroundMask.size() == picture.size();
}

QRect foregroundOutputRect(const Scene& scene, QSize photo, QSizeF scale, QPointF origin,
                           const QRectF& photoRect) {
    const QRectF fitted =
        fittedRect(photo, scene.backgroundFit, scene.canvasW, scene.canvasH, scene.backgroundZoom);
    if (fitted.isNull() || photoRect.isEmpty()) return {};
    const double sx = fitted.width() / photo.width() * scale.width();
    const double sy = fitted.height() / photo.height() * scale.height();
    const QRectF output(fitted.left() * scale.width() + photoRect.left() * sx - origin.x(),
                        fitted.top() * scale.height() + photoRect.top() * sy - origin.y(),
                        photoRect.width() * sx, photoRect.height() * sy);
    // Far outside the target nothing is drawn; clamping keeps the rectangle's integers sane.
    const QRectF sane = output & QRectF(-1e6, -1e6, 2e6, 2e6);
    return sane.isEmpty() ? QRect() : sane.toAlignedRect().adjusted(-1, -1, 1, 1);
}

QRect updateForeground(ForegroundEntry& entry, const Scene& scene, QSize photo, QSizeF scale, QPointF origin,
                       QSize target) {
    const ForegroundMask& mask = scene.foregroundMask;
    const ForegroundKey key = keyOf(scene, photo, scale, origin, target);
    QRect photoChanged;
    if (entry.key != key) {
        entry.key = key;
        entry.coverage = QImage(target, QImage::Format_Alpha8);
        entry.coverage.fill(0);
        entry.runs.assign(size_t(target.height()), {});
        entry.bounds = QRect();
        // Tiles that cover nothing are nothing in the output too: only the others are drawn.
        photoChanged = coveredTiles(mask);
    } else {
        photoChanged = changedTiles(mask, entry.drawn);
    }
    entry.drawn = mask;
    if (photoChanged.isEmpty()) return {};
    entry.bounds =
        foregroundOutputRect(scene, photo, scale, origin, coveredTiles(mask)) & entry.coverage.rect();

    // A changed photo pixel reaches the output up to one photo pixel beyond itself.
    const QRect output =
        foregroundOutputRect(scene, photo, scale, origin, photoChanged.adjusted(-1, -1, 1, 1)) &
        entry.coverage.rect();
    if (output.isEmpty()) return {};
    drawCoverage(entry.coverage, mask, photoToTarget(scene, photo, scale, origin), output);
    for (int y = output.top(); y <= output.bottom(); ++y)
        entry.runs[size_t(y)] = coverRuns(entry.coverage.constScanLine(y), entry.coverage.width());
    return output;
}

void drawForeground(QImage& target, const QImage& background, const ForegroundEntry& entry,
                    const QRegion& over, bool opaque) {
    if (background.size() != target.size() || entry.coverage.size() != target.size()) return;
    for (const QRect& area : over&(entry.bounds & target.rect()))
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto* line = reinterpret_cast<quint32*>(target.scanLine(y));
            const auto* source = reinterpret_cast<const quint32*>(background.constScanLine(y));
            const uchar* coverage = entry.coverage.constScanLine(y);
            for (const CoverRun& run : entry.runs[size_t(y)]) {
                const int begin = std::max(run.begin, area.left()), end = std::min(run.end, area.right() + 1);
                if (begin >= end) continue;
                if (run.whole && opaque)
                    std::memcpy(line + begin, source + begin, size_t(end - begin) * 4);
                else if (run.whole)
                    layWhole(line + begin, source + begin, end - begin);
                else
                    layCovered(line + begin, source + begin, 0, coverage + begin, end - begin);
            }
        }
}

void tintForeground(QImage& target, const ForegroundEntry& entry, QRgb colour, const QRect& within) {
    const QRect area = entry.bounds & target.rect() & (within.isNull() ? target.rect() : within);
    if (area.isEmpty() || entry.coverage.size() != target.size()) return;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(target.scanLine(y));
        const uchar* coverage = entry.coverage.constScanLine(y);
        for (const CoverRun& run : entry.runs[size_t(y)]) {
            const int begin = std::max(run.begin, area.left()), end = std::min(run.end, area.right() + 1);
            if (begin >= end) continue;
            if (run.whole)
                layColour(line + begin, colour, end - begin);
            else
                layCovered(line + begin, nullptr, colour, coverage + begin, end - begin);
        }
    }
}

}  // namespace pavexa
