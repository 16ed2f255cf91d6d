/*
 * Turns a path into a soft black shadow by drawing its coverage as 8-bit alpha, blurring that with
 * three box blurs per direction and writing the result as premultiplied black. Data runs from
 * drawShadow through shadowImage and shadowCoverage to blurAlpha, then back through writeShadow
 * into a 32-bit layer. The blur radii fix how far ink can spread, and the same radii size the
 * margins of the working area, so the two must stay in step. Callers that hold their own working
 * memory can use shadowCoverage and writeShadow directly and skip the allocations of shadowImage.
 */
#include "app/effect/render/render_shadow.h"

#include <QPaintDevice>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace pavexa {

namespace {

// Radii of three successive box blurs whose result is close to a Gaussian of `sigma`.
std::array<int, 3> boxRadii(double sigma) {
    // The negated test also catches a sigma that is not a number. Radii of zero mean no blur.
    if (!(sigma >= 0.5)) return {0, 0, 0};
    // The cap keeps radii at 1000 or less, so in boxColumns a full window sums to at most 255 *
    // 2001 = 510255 and its product with the inverse fits 32 bits.
    sigma = std::min(sigma, 1000.0);
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    // A window needs an odd width to have a centre pixel, so the ideal width is bracketed by two
    // odd ones. For sigma 24 the ideal is about 48.01, giving 47 and 49.
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double lowerCount =
        (12 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
        (-4.0 * lower - 4);
    // Mixing the two widths brings the summed variance close to sigma squared. For sigma 24 the
    // count is 1.5, rounded to 2, so the radii are 23, 23 and 24.
    const int count = int(std::round(lowerCount));
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i)
        radii[size_t(i)] = ((i < count ? lower : upper) - 1) / 2;
    return radii;
}

// Box blur of radius r of every column, from `in` into `out` (the same size), a row at a time so
// that memory is read in order and the loops over a row vectorise. Pixels beyond the image count
// as transparent.
void boxColumns(const QImage& in, QImage& out, int r) {
    const int width = in.width(), height = in.height();
    // Division by the window width becomes a multiplication by a 16-bit fixed-point inverse.
    // Rounding it up can overshoot: for r = 1000 it is 33, and a fully opaque window yields 257,
    // hence the clamp to 255 below.
    const quint32 inverse = quint32(std::lround(65536.0 / (2 * r + 1)));
    std::vector<quint32> sumsMemory(size_t(width), 0);
    quint32* sums = sumsMemory.data();
    // Fills the window of row 0, which is rows 0 to r; the rows above the image add nothing.
    for (int k = 0; k <= std::min(r, height - 1); ++k) {
        const uchar* line = in.constScanLine(k);
        for (int x = 0; x < width; ++x)
            sums[x] += line[x];
    }
    // The running sums are read and written once per row: the output, then what enters the window
    // below and what leaves it above.
    for (int y = 0; y < height; ++y) {
        uchar* target = out.scanLine(y);
        // After row y is written the window moves to y + 1, gaining row y + r + 1 and losing row y
        // - r. The leaving row is read long after it was passed, so `in` and `out` must be
        // different images.
        const uchar* entering = y + r + 1 < height ? in.constScanLine(y + r + 1) : nullptr;
        const uchar* leaving = y - r >= 0 ? in.constScanLine(y - r) : nullptr;
        // Away from the top and bottom edges both rows exist, and this loop then needs no test per
        // pixel.
        if (entering && leaving) {
            for (int x = 0; x < width; ++x) {
                const quint32 sum = sums[x];
                target[x] = uchar(std::min<quint32>((sum * inverse + 32768) >> 16, 255));
                sums[x] = sum + entering[x] - leaving[x];
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const quint32 sum = sums[x];
                target[x] = uchar(std::min<quint32>((sum * inverse + 32768) >> 16, 255));
                sums[x] = sum + (entering ? entering[x] : 0) - (leaving ? leaving[x] : 0);
            }
        }
    }
}

// `out` (in.height() wide, in.width() high) becomes `in` mirrored about its diagonal, in tiles
// that stay in the cache.
void transpose(const QImage& in, QImage& out) {
    constexpr int kTile = 32;
    const uchar* from = in.constBits();
    uchar* to = out.bits();
    const qsizetype fromStride = in.bytesPerLine(), toStride = out.bytesPerLine();
    for (int y0 = 0; y0 < in.height(); y0 += kTile) {
        const int y1 = std::min(y0 + kTile, in.height());
        for (int x0 = 0; x0 < in.width(); x0 += kTile) {
            const int x1 = std::min(x0 + kTile, in.width());
            for (int x = x0; x < x1; ++x) {
                // Column x of the input becomes row x of the output. The two strides differ, so
                // each image is addressed with its own.
                uchar* column = to + x * toStride;
                for (int y = y0; y < y1; ++y)
                    column[y] = from[y * fromStride + x];
            }
        }
    }
}

// The blur's working images for the rows, turned on their side so that a row pass runs as the
// column pass; one pair per thread, kept from shadow to shadow.
struct SidewaysMemory {
    ReusableImage first, second;
};

// The farthest a pixel's ink travels through the three passes, 70 pixels for sigma 24.
int reach(const std::array<int, 3>& radii) {
    return radii[0] + radii[1] + radii[2];
}

}  // namespace

void blurAlpha(QImage& alpha, double sigmaX, double sigmaY, QImage& scratch) {
    if (alpha.isNull() || alpha.format() != QImage::Format_Alpha8) return;
    if (scratch.size() != alpha.size() || scratch.format() != QImage::Format_Alpha8) return;
    const std::array<int, 3> radiiX = boxRadii(sigmaX);
    if (reach(radiiX) > 0) {
        thread_local SidewaysMemory sideways;
        const QSize turned = alpha.size().transposed();
        QImage& from = sideways.first.reshape(turned, QImage::Format_Alpha8);
        QImage& to = sideways.second.reshape(turned, QImage::Format_Alpha8);
        // Without working memory the image is left unblurred in both directions.
        if (from.isNull() || to.isNull()) return;
        transpose(alpha, from);
        QImage* in = &from;
        QImage* out = &to;
        // Each pass swaps the two images, so after the loop `in` holds the latest result however
        // many radii were zero.
        for (const int r : radiiX) {
            if (r <= 0) continue;
            boxColumns(*in, *out, r);
            std::swap(in, out);
        }
        transpose(*in, alpha);
    }
    QImage* in = &alpha;
    QImage* out = &scratch;
    for (const int r : boxRadii(sigmaY)) {
        if (r <= 0) continue;
        boxColumns(*in, *out, r);
        std::swap(in, out);
    }
    // An odd number of passes ends in the scratch image and has to be copied back; an even number
    // already ended in `alpha`.
    if (in == &alpha) return;
    for (int y = 0; y < alpha.height(); ++y)
        std::memcpy(alpha.scanLine(y), in->constScanLine(y), size_t(alpha.width()));
}

void blurAlpha(QImage& alpha, double sigmaX, double sigmaY) {
    if (alpha.isNull() || alpha.format() != QImage::Format_Alpha8) return;
    // If this allocation fails, the null image has another size than `alpha`, and the call below
    // returns without blurring.
    QImage scratch(alpha.size(), QImage::Format_Alpha8);
    blurAlpha(alpha, sigmaX, sigmaY, scratch);
}

PlacedImage shadowCoverage(const QPainterPath& devicePath, double sigmaX, double sigmaY, const QRect& visible,
                           ReusableImage& alphaMemory, ReusableImage& scratchMemory) {
    // One pixel beyond the reach leaves room for anti-aliased edges.
    const int marginX = reach(boxRadii(sigmaX)) + 1, marginY = reach(boxRadii(sigmaY)) + 1;
    const QRectF bounds = devicePath.boundingRect();
    if (bounds.isEmpty() || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height())) return {};
    // Everything within the blur's reach of the visible part matters, nothing farther away.
    const QRect reachable = visible.adjusted(-marginX, -marginY, marginX, marginY);
    const QRectF clipped = bounds.intersected(QRectF(reachable));
    if (clipped.isEmpty()) return {};
    // The path's own margin holds the ink that spreads outwards. With sigma 24 the margin is 71,
    // so a path from x = 100 to 500 well inside the view gets an area from 29 to 571. Cutting at
    // `reachable` can falsify pixels near the cut, but those lie outside `visible`.
    const QRect area =
        clipped.toAlignedRect().adjusted(-marginX, -marginY, marginX, marginY).intersected(reachable);

    QImage& alpha = alphaMemory.reshape(area.size(), QImage::Format_Alpha8);
    QImage& scratch = scratchMemory.reshape(area.size(), QImage::Format_Alpha8);
    if (alpha.isNull() || scratch.isNull()) return {};
    // The reused block still holds old pixels, and the path is painted over them.
    alpha.fill(0);
    {
        // The inner scope ends the painter before the blur reads and writes the pixels directly.
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        painter.fillPath(devicePath, Qt::black);
    }
    blurAlpha(alpha, sigmaX, sigmaY, scratch);
    return {alpha, area.topLeft()};
}

void writeShadow(QImage& layer, QPoint layerOrigin, const PlacedImage& coverage) {
    const QRect placed =
        QRect(coverage.origin, coverage.image.size()).intersected(QRect(layerOrigin, layer.size()));
    // Layer pixels outside the overlap keep what they held; with no overlap the loop does not run.
    for (int y = placed.top(); y <= placed.bottom(); ++y) {
        const uchar* in =
            coverage.image.constScanLine(y - coverage.origin.y()) + (placed.left() - coverage.origin.x());
        QRgb* out =
            reinterpret_cast<QRgb*>(layer.scanLine(y - layerOrigin.y())) + (placed.left() - layerOrigin.x());
        // Scales coverage to the shadow's opacity with rounding: 255 becomes 160 and 128 becomes
        // 80. The colour channels stay 0, which is valid premultiplied black at any alpha.
        for (int x = 0; x < placed.width(); ++x)
            out[x] = QRgb((in[x] * kShadowAlpha + 127) / 255) << 24;
    }
}

PlacedImage shadowImage(const QPainterPath& devicePath, double sigmaX, double sigmaY, const QRect& visible) {
    ReusableImage alphaMemory, scratchMemory;
    const PlacedImage coverage =
        shadowCoverage(devicePath, sigmaX, sigmaY, visible, alphaMemory, scratchMemory);
    if (coverage.image.isNull()) return {};
    // Starts uninitialised, which is fine because it has exactly the coverage's size and
    // writeShadow sets each pixel. It also owns its pixels, so the result outlives the local
    // working memory.
    QImage shadow(coverage.image.size(), QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull()) return {};
    writeShadow(shadow, QPoint(0, 0), {coverage.image, QPoint(0, 0)});
    return {shadow, coverage.origin};
}

void drawShadow(QPainter& canvas, const QPainterPath& path) {
    const QPaintDevice* device = canvas.device();
    if (!device) return;
    const QTransform toDevice = canvas.deviceTransform();
    const double ratio = device->devicePixelRatioF();
    const QRect visible(0, 0, int(std::ceil(device->width() * ratio)),
                        int(std::ceil(device->height() * ratio)));
    // The length of each mapped unit vector is the scale along that axis, whatever the rotation:
    // at scale 2 the sigma becomes 48.
    const double sigmaX = kShadowSigma * std::hypot(toDevice.m11(), toDevice.m12());
    const double sigmaY = kShadowSigma * std::hypot(toDevice.m21(), toDevice.m22());
    // The drop is applied before mapping, so it scales and turns with the canvas.
    PlacedImage shadow = shadowImage(toDevice.map(path.translated(0, kShadowDrop)), sigmaX, sigmaY, visible);
    if (shadow.image.isNull()) return;
    shadow.image.setDevicePixelRatio(ratio);
    canvas.save();
    canvas.setViewTransformEnabled(false);
    canvas.resetTransform();
    // The shadow is already in device pixels, so it is drawn without the canvas's transform. At
    // ratio 2 an origin of 100 is drawn at 50 and lands on device pixel 100 again, one image pixel
    // per device pixel.
    canvas.drawImage(QPointF(shadow.origin) / ratio, shadow.image);
    canvas.restore();
}

}  // namespace pavexa
