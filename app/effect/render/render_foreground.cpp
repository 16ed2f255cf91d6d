#include "app/effect/render/render_foreground.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/effect/render/pixel_ops.h"
#include "app/effect/render/rasterizer.h"
#include "app/effect/render/render_blend.h"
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

// Lays `count` pixels of the layer over the target with their coverage. A foreground is mostly
// nothing or all: runs of no coverage are skipped, opaque pixels of fully covered runs copied,
// and only the soft edges are blended.
void layRow(quint32* target, const quint32* source, const uchar* coverage, int count) {
    for (int i = 0; i < count;) {
        if (const int none = runOf(coverage + i, count - i, 0)) {
            i += none;
        } else if (const int full = runOf(coverage + i, count - i, 255)) {
            // Sixteen pixels at a time: copied when all are opaque, as a photo's are.
            for (const int end = i + full; i < end;) {
                const int n = std::min(16, end - i);
                quint32 all = 0xffffffffu;
                for (int k = 0; k < n; ++k)
                    all &= source[i + k];
                if (qAlpha(all) == 255)
                    std::memcpy(target + i, source + i, size_t(n) * 4);
                else
                    for (int k = i; k < i + n; ++k)
                        target[k] = pixel::blendCoverage(target[k], source[k], 255);
                i += n;
            }
        } else {
            target[i] = pixel::blendCoverage(target[i], source[i], coverage[i]);
            ++i;
        }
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
        entry.photoMask = QImage(photo, QImage::Format_Alpha8);
        entry.photoMask.fill(0);
        entry.coverage = QImage(target, QImage::Format_Alpha8);
        entry.coverage.fill(0);
        entry.bounds = QRect();
        // Tiles that cover nothing are nothing in the output too: only the others are drawn.
        photoChanged = coveredTiles(mask);
    } else {
        photoChanged = changedTiles(mask, entry.drawn);
    }
    entry.drawn = mask;
    if (photoChanged.isEmpty()) return {};
    mask.copyInto(entry.photoMask, photoChanged);
    entry.bounds =
        foregroundOutputRect(scene, photo, scale, origin, coveredTiles(mask)) & entry.coverage.rect();

    // A changed photo pixel reaches the output up to one photo pixel beyond itself.
    const QRect output =
        foregroundOutputRect(scene, photo, scale, origin, photoChanged.adjusted(-1, -1, 1, 1)) &
        entry.coverage.rect();
    if (output.isEmpty()) return {};
    const QRectF fitted =
        fittedRect(photo, scene.backgroundFit, scene.canvasW, scene.canvasH, scene.backgroundZoom);
    QPainter painter(&entry.coverage);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(output);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(output, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.translate(-origin);
    painter.scale(scale.width(), scale.height());
    painter.translate(fitted.topLeft());
    painter.scale(fitted.width() / photo.width(), fitted.height() / photo.height());
    // The whole mask drawn as for the first frame, cut by the clip: every pixel is sampled exactly
    // as a fresh frame samples it, and the painter touches only the clipped pixels.
    painter.drawImage(QPointF(0, 0), entry.photoMask);
    return output;
}

void drawForeground(QImage& target, const QImage& background, const ForegroundEntry& entry) {
    const QRect area = entry.bounds & target.rect();
    if (area.isEmpty() || background.size() != target.size() || entry.coverage.size() != target.size())
        return;
    for (int y = area.top(); y <= area.bottom(); ++y)
        layRow(reinterpret_cast<quint32*>(target.scanLine(y)) + area.left(),
               reinterpret_cast<const quint32*>(background.constScanLine(y)) + area.left(),
               entry.coverage.constScanLine(y) + area.left(), area.width());
}

void tintForeground(QImage& target, const ForegroundEntry& entry, QRgb colour) {
    const QRect area = entry.bounds & target.rect();
    if (area.isEmpty() || entry.coverage.size() != target.size()) return;
    QImage tint(area.size(), QImage::Format_ARGB32_Premultiplied);
    tint.fill(colour);
    CoverageMask mask;
    mask.alpha = QImage(entry.coverage.constScanLine(area.top()) + area.left(), area.width(), area.height(),
                        entry.coverage.bytesPerLine(), QImage::Format_Alpha8);
    mask.origin = area.topLeft();
    blendLayerMasked(target, tint, area.topLeft(), mask);
}

}  // namespace pavexa
