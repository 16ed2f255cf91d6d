/*
 * Paints a blurred black shadow of a path. drawShadow shifts the path by the drop, maps it to
 * device pixels and passes it to shadowImage, which fills it into an 8-bit coverage image, blurs
 * that with blurAlpha and turns it into black pixels of matching alpha. The blur is three box
 * blurs per axis, rows before columns; shadowImage takes its margins from the same boxRadii, so
 * margins and blur must stay in step.
 */
#include "app/effect/render_shadow.h"

#include <QPaintDevice>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pavexa {

namespace {

// Radii of three successive box blurs whose result is close to a Gaussian of `sigma`.
std::array<int, 3> boxRadii(double sigma) {
    // Written as a negation so that not a number also gives no blur.
    if (!(sigma >= 0.5)) return {0, 0, 0};
    sigma = std::min(sigma, 1000.0);
    constexpr int passes = 3;
    // Box widths must be odd to have a centre pixel, so the passes mix the odd widths around the
    // ideal one. For sigma 2 the ideal is about 4.12, lower is 3, upper 5 and lowerCount 1.5
    // rounds to 2, giving radii 1, 1, 2.
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double lowerCount =
        (12 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
        (-4.0 * lower - 4);
    const int count = int(std::round(lowerCount));
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i)
        radii[size_t(i)] = ((i < count ? lower : upper) - 1) / 2;
    return radii;
}

// One box blur of radius r along a line of n values that are `step` bytes apart.
void boxLine(const uchar* in, uchar* out, int n, qsizetype step, int r) {
    const int width = 2 * r + 1;
    const quint32 inverse = quint32(std::lround(65536.0 / width));
    quint32 sum = 0;
    for (int k = 0; k <= std::min(r, n - 1); ++k)
        sum += in[k * step];
    for (int x = 0; x < n; ++x) {
        // The rounded inverse can overshoot, so the cap matters: at r = 1000 it is 33, and a
        // window full of 255 comes to 257, which would wrap to 1 in a uchar.
        out[x * step] = uchar(std::min<quint32>((sum * inverse + 32768) >> 16, 255));
        if (x + r + 1 < n) sum += in[(x + r + 1) * step];
        // The leaving value is read after out has been written at that position, so in and out
        // must not be the same buffer.
        if (x - r >= 0) sum -= in[(x - r) * step];
    }
}

// Box blur of every row, from `in` into `out`.
void boxRows(const QImage& in, QImage& out, int r) {
    for (int y = 0; y < in.height(); ++y)
        boxLine(in.constScanLine(y), out.scanLine(y), in.width(), 1, r);
}

// Box blur of every column, from `in` into `out`, a row at a time so memory is read in order.
void boxColumns(const QImage& in, QImage& out, int r) {
    const int width = in.width(), height = in.height();
    const quint32 inverse = quint32(std::lround(65536.0 / (2 * r + 1)));
    std::vector<quint32> sums(size_t(width), 0);
    for (int k = 0; k <= std::min(r, height - 1); ++k) {
        const uchar* line = in.constScanLine(k);
        for (int x = 0; x < width; ++x)
            sums[size_t(x)] += line[x];
    }
    for (int y = 0; y < height; ++y) {
        uchar* target = out.scanLine(y);
        for (int x = 0; x < width; ++x)
            target[x] = uchar(std::min<quint32>((sums[size_t(x)] * inverse + 32768) >> 16, 255));
        if (y + r + 1 < height) {
            const uchar* entering = in.constScanLine(y + r + 1);
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] += entering[x];
        }
        if (y - r >= 0) {
            const uchar* leaving = in.constScanLine(y - r);
            for (int x = 0; x < width; ++x)
                sums[size_t(x)] -= leaving[x];
        }
    }
}

int reach(const std::array<int, 3>& radii) {
    return radii[0] + radii[1] + radii[2];
}

}  // namespace

void blurAlpha(QImage& alpha, double sigmaX, double sigmaY) {
    if (alpha.isNull() || alpha.format() != QImage::Format_Alpha8) return;
    // Needs no fill, as a pass writes all its pixels; the swap after it leaves the newest result
    // in alpha.
    QImage scratch(alpha.size(), QImage::Format_Alpha8);
    for (const int r : boxRadii(sigmaX)) {
        if (r <= 0) continue;
        boxRows(alpha, scratch, r);
        std::swap(alpha, scratch);
    }
    for (const int r : boxRadii(sigmaY)) {
        if (r <= 0) continue;
        boxColumns(alpha, scratch, r);
        std::swap(alpha, scratch);
    }
}

PlacedImage shadowImage(const QPainterPath& devicePath, double sigmaX, double sigmaY, const QRect& visible) {
    const int marginX = reach(boxRadii(sigmaX)) + 1, marginY = reach(boxRadii(sigmaY)) + 1;
    const QRectF bounds = devicePath.boundingRect();
    if (bounds.isEmpty() || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height())) return {};
    // Everything within the blur's reach of the visible part matters, nothing farther away.
    const QRect reachable = visible.adjusted(-marginX, -marginY, marginX, marginY);
    const QRectF clipped = bounds.intersected(QRectF(reachable));
    if (clipped.isEmpty()) return {};
    // The second widening gives the blur room outside the path: with margins of 5, a path from 10
    // to 30 gets an area from 5 to 35, unless the reachable part ends sooner.
    const QRect area =
        clipped.toAlignedRect().adjusted(-marginX, -marginY, marginX, marginY).intersected(reachable);

    QImage alpha(area.size(), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        painter.fillPath(devicePath, Qt::black);
    }
    blurAlpha(alpha, sigmaX, sigmaY);

    QImage shadow(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        const uchar* coverage = alpha.constScanLine(y);
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        // Premultiplied black has zero colour channels, so only the alpha byte is set; full
        // coverage yields kShadowAlpha itself.
        for (int x = 0; x < area.width(); ++x)
            line[x] = QRgb((coverage[x] * kShadowAlpha + 127) / 255) << 24;
    }
    return {shadow, area.topLeft()};
}

void drawShadow(QPainter& canvas, const QPainterPath& path) {
    const QPaintDevice* device = canvas.device();
    if (!device) return;
    const QTransform toDevice = canvas.deviceTransform();
    const double ratio = device->devicePixelRatioF();
    const QRect visible(0, 0, int(std::ceil(device->width() * ratio)),
                        int(std::ceil(device->height() * ratio)));
    // The length of the mapped x unit vector converts the blur to device pixels and stays the same
    // under rotation.
    const double sigmaX = kShadowSigma * std::hypot(toDevice.m11(), toDevice.m12());
    const double sigmaY = kShadowSigma * std::hypot(toDevice.m21(), toDevice.m22());
    PlacedImage shadow = shadowImage(toDevice.map(path.translated(0, kShadowDrop)), sigmaX, sigmaY, visible);
    if (shadow.image.isNull()) return;
    shadow.image.setDevicePixelRatio(ratio);
    canvas.save();
    canvas.setViewTransformEnabled(false);
    canvas.resetTransform();
    // The painter still scales positions by the pixel ratio, so the origin is divided by it first:
    // at ratio 2 a device origin of (100, 40) is passed as (50, 20).
    canvas.drawImage(QPointF(shadow.origin) / ratio, shadow.image);
    canvas.restore();
}

}  // namespace pavexa
