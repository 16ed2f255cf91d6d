#include "app/effect/render/area_resample.h"

#include "app/effect/render/float_pixels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pavexa {

namespace {

// The source pixels one output pixel covers along an axis, with the part of it each fills.
struct Tap {
    int source;
    float weight;
};

struct AxisTaps {
    std::vector<int> begin;  // taps of output i: [begin[i], begin[i + 1])
    std::vector<Tap> taps;
};

AxisTaps axisTaps(int sourceLength, int outputLength) {
    AxisTaps axis;
    axis.begin.reserve(size_t(outputLength) + 1);
    const double step = double(sourceLength) / outputLength;
    for (int i = 0; i < outputLength; ++i) {
        axis.begin.push_back(int(axis.taps.size()));
        const double low = i * step, high = (i + 1) * step;
        const int first = int(std::floor(low));
        const int last = std::min(sourceLength, int(std::ceil(high)));
        for (int j = first; j < last; ++j) {
            const double part = std::min(high, j + 1.0) - std::max(low, double(j));
            if (part > 0) axis.taps.push_back({j, float(part / step)});
        }
    }
    axis.begin.push_back(int(axis.taps.size()));
    return axis;
}

// One source row averaged across: four floats (blue, green, red, alpha) per output pixel.
void averageAcross(const QRgb* row, const AxisTaps& across, float* out) {
    const size_t count = across.begin.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        floats::Channels sum = floats::zero();
        for (int k = across.begin[i]; k < across.begin[i + 1]; ++k) {
            const Tap tap = across.taps[size_t(k)];
            sum = floats::addWeighted(sum, floats::channelsOf(row[tap.source]), tap.weight);
        }
        floats::store(out + 4 * i, sum);
    }
}

}  // namespace

QImage resampleByArea(const QImage& picture, QSize size) {
    if (picture.isNull() || size.isEmpty()) return {};
    const bool opaque = picture.format() == QImage::Format_RGB32;
    const QImage source = opaque || picture.format() == QImage::Format_ARGB32_Premultiplied
                              ? picture
                              : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(size, source.format());
    if (result.isNull()) return {};
    const AxisTaps across = axisTaps(source.width(), size.width());
    const AxisTaps down = axisTaps(source.height(), size.height());
    const size_t floats = 4 * size_t(size.width());
    // Neighbouring output rows share the source row on their border, and an enlarged picture
    // repeats each row: the row averaged last is kept.
    std::vector<float> averaged(floats), sum(floats);
    int averagedRow = -1;
    for (int y = 0; y < size.height(); ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int k = down.begin[size_t(y)]; k < down.begin[size_t(y) + 1]; ++k) {
            const Tap tap = down.taps[size_t(k)];
            if (tap.source != averagedRow) {
                averageAcross(reinterpret_cast<const QRgb*>(source.constScanLine(tap.source)), across,
                              averaged.data());
                averagedRow = tap.source;
            }
            for (size_t i = 0; i < floats; ++i)
                sum[i] += tap.weight * averaged[i];
        }
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const quint32 pixel = floats::pixelOf(floats::load(&sum[4 * size_t(x)]));
            // An opaque picture stays opaque whatever the rounding of its weights.
            out[x] = opaque ? pixel | 0xff000000u : pixel;
        }
    }
    return result;
}

}  // namespace pavexa
