#include "app/effect/render/render_night.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "app/effect/render/pixel_ops.h"
#include "app/effect/render/render_shadow.h"
#include "app/effect/scene/bounds.h"

namespace pavexa {

namespace {

using namespace pixel;

// The glow's standard deviation as a share of the geometric mean of the screen's width and
// height: a wide strip and a square screen of the same area glow alike.
constexpr double kGlowSize = 0.05;
// The blur runs at a resolution where its standard deviation is about this many pixels: enough
// for three box passes to stay smooth, few enough pixels to blur every frame.
constexpr double kLowSigma = 3;
constexpr int kMaxReduction = 16;

bool isPixelFormat(const QImage& image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
}

// The screen's pixels weighted by the outline's coverage, added channel by channel to `sums`
// (four 16-bit sums per source column, in the pixels' byte order) for the columns of `source`.
void accumulateRow(quint16* sums, const quint32* pixels, const uchar* coverage, std::pair<int, int> full,
                   const QRect& source) {
    const auto add = [&](int from, int to, bool covered) {
        int x = from;
#ifdef PAVEXA_PIXEL_SSE2
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= to; x += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
            if (!covered) p = scalePixels(p, widenBytes(coverage + x));
            auto* sum = reinterpret_cast<__m128i*>(sums + 4 * (x - source.left()));
            _mm_storeu_si128(sum, _mm_add_epi16(_mm_loadu_si128(sum), _mm_unpacklo_epi8(p, zero)));
            _mm_storeu_si128(sum + 1, _mm_add_epi16(_mm_loadu_si128(sum + 1), _mm_unpackhi_epi8(p, zero)));
        }
#endif
        for (; x < to; ++x) {
            const quint32 p = covered ? pixels[x] : byteMul(pixels[x], coverage[x]);
            quint16* sum = sums + 4 * (x - source.left());
            for (int k = 0; k < 4; ++k)
                sum[k] = quint16(sum[k] + ((p >> (8 * k)) & 0xff));
        }
    };
    const int runFirst = std::clamp(full.first, source.left(), source.right() + 1);
    const int runEnd = std::clamp(full.second, runFirst, source.right() + 1);
    add(source.left(), runFirst, false);
    add(runFirst, runEnd, true);
    add(runEnd, source.right() + 1, false);
}

// One low-resolution pixel per reduction × reduction block of `area`, holding the mean red,
// green and blue of the screen inside its outline.
void reduce(std::array<QImage, 3>& planes, const LitScreen& screen, const QRect& source, const QRect& area,
            int reduction) {
    // A block's sum of one channel reaches 255 · reduction², which 16 bits hold for a column of
    // up to 16 rows and 32 bits for the whole block.
    std::vector<quint16> columnSums(size_t(4 * source.width()));
    const quint32 block = quint32(reduction * reduction);
    const int firstRow = (source.top() - area.top()) / reduction;
    const int lastRow = (source.bottom() - area.top()) / reduction;
    const int firstColumn = (source.left() - area.left()) / reduction;
    const int lastColumn = (source.right() - area.left()) / reduction;
    const QPoint maskOrigin = screen.mask.origin;
    for (int row = firstRow; row <= lastRow; ++row) {
        std::fill(columnSums.begin(), columnSums.end(), 0);
        const int top = std::max(source.top(), area.top() + row * reduction);
        const int bottom = std::min(source.bottom(), area.top() + row * reduction + reduction - 1);
        for (int y = top; y <= bottom; ++y) {
            const auto* pixels =
                reinterpret_cast<const quint32*>(screen.sprite.constScanLine(y - screen.spriteOrigin.y())) -
                screen.spriteOrigin.x();
            const uchar* coverage = screen.mask.alpha.constScanLine(y - maskOrigin.y()) - maskOrigin.x();
            accumulateRow(columnSums.data(), pixels, coverage,
                          screen.mask.fullRuns[size_t(y - maskOrigin.y())], source);
        }
        uchar* blue = planes[2].scanLine(row);
        uchar* green = planes[1].scanLine(row);
        uchar* red = planes[0].scanLine(row);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int left = std::max(source.left(), area.left() + column * reduction);
            const int right = std::min(source.right(), area.left() + column * reduction + reduction - 1);
            quint32 sum[3] = {0, 0, 0};
            for (int x = left; x <= right; ++x)
                for (int k = 0; k < 3; ++k)
                    sum[k] += columnSums[size_t(4 * (x - source.left()) + k)];
            blue[column] = uchar((sum[0] + block / 2) / block);
            green[column] = uchar((sum[1] + block / 2) / block);
            red[column] = uchar((sum[2] + block / 2) / block);
        }
    }
}

// Where an output pixel's centre falls between two low-resolution pixels: their indices and the
// weight of the second in 256ths.
struct Between {
    int first, second;
    quint32 weight;
};

Between between(int outputIndex, int reduction, int lowCount) {
    const double u = (outputIndex + 0.5) / reduction - 0.5;
    if (u <= 0) return {0, 0, 0};
    const int first = int(u);
    if (first >= lowCount - 1) return {lowCount - 1, lowCount - 1, 0};
    return {first, first + 1, quint32(std::lround((u - first) * 256))};
}

// A row's coverage as the light sees it: the first `count` bytes are all 255 (no light gets
// through), all 0 (all of it does), or neither.
enum class Cover { Whole, None, Partly };

Cover coverOf(const uchar* coverage, int count) {
    if (!coverage) return Cover::None;
    quint64 bytes = 0;
    std::memcpy(&bytes, coverage, size_t(count));
    const quint64 whole = count == 8 ? ~quint64(0) : (quint64(1) << (8 * count)) - 1;
    return bytes == whole ? Cover::Whole : bytes == 0 ? Cover::None : Cover::Partly;
}

#ifdef PAVEXA_PIXEL_AVX2
// Eight pixels at a time of addLightRow; returns how many it did.
PAVEXA_TARGET_AVX2 int addLightRowAvx2(quint32* target, const quint32* upper, const quint32* lower,
                                       quint32 weight, const uchar* coverage, int count) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi32(255);
    const __m256i wb = _mm256_set1_epi16(short(weight)), ia = _mm256_set1_epi16(short(256 - weight));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const Cover cover = coverOf(coverage ? coverage + x : nullptr, 8);
        if (cover == Cover::Whole) continue;
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + x));
        __m256i light = _mm256_packus_epi16(
            lerpLanes8(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), ia, wb),
            lerpLanes8(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), ia, wb));
        if (cover == Cover::Partly) {
            const __m256i covered =
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + x)));
            light = scalePixels8(light, _mm256_sub_epi32(full, covered));
        }
        auto* out = reinterpret_cast<__m256i*>(target + x);
        _mm256_storeu_si256(out, _mm256_adds_epu8(_mm256_loadu_si256(out), light));
    }
    return x;
}
#endif

// Adds `count` pixels of light mixed from two widened rows, each dimmed by 255 − coverage when
// `coverage` is given, clamping each channel at 255.
void addLightRow(quint32* target, const quint32* upper, const quint32* lower, quint32 weight,
                 const uchar* coverage, int count) {
    int x = 0;
#ifdef PAVEXA_PIXEL_AVX2
    if (cpuHasAvx2()) x = addLightRowAvx2(target, upper, lower, weight, coverage, count);
#endif
#ifdef PAVEXA_PIXEL_SSE2
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
    const __m128i wb = _mm_set1_epi16(short(weight)), ia = _mm_set1_epi16(short(256 - weight));
    for (; x + 4 <= count; x += 4) {
        const Cover cover = coverOf(coverage ? coverage + x : nullptr, 4);
        if (cover == Cover::Whole) continue;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        __m128i light =
            _mm_packus_epi16(lerpLanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), ia, wb),
                             lerpLanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), ia, wb));
        if (cover == Cover::Partly) light = scalePixels(light, _mm_sub_epi32(full, widenBytes(coverage + x)));
        auto* out = reinterpret_cast<__m128i*>(target + x);
        _mm_storeu_si128(out, _mm_adds_epu8(_mm_loadu_si128(out), light));
    }
#endif
    for (; x < count; ++x) {
        quint32 light = interpolate256(upper[x], 256 - weight, lower[x], weight);
        if (coverage) light = byteMul(light, 255 - coverage[x]);
        quint32 sum = 0;
        for (int shift = 0; shift < 32; shift += 8)
            sum |= std::min<quint32>(((light >> shift) & 0xff) + ((target[x] >> shift) & 0xff), 255) << shift;
        target[x] = sum;
    }
}

// A low-resolution row mixed bilinearly across the full width: out[x] lies between `columns[x]`
// of `in`; `weights` holds each column's weight four times, once per channel.
void widen(quint32* out, const quint32* in, const std::vector<Between>& columns,
           const std::vector<quint16>& weights) {
    const int count = int(columns.size());
    int x = 0;
#ifdef PAVEXA_PIXEL_SSE2
    const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256);
    const auto pick = [&](int from, auto side) {
        return _mm_setr_epi32(int(in[columns[size_t(from)].*side]), int(in[columns[size_t(from + 1)].*side]),
                              int(in[columns[size_t(from + 2)].*side]),
                              int(in[columns[size_t(from + 3)].*side]));
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i a = pick(x, &Between::first), b = pick(x, &Between::second);
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data() + 4 * x));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data() + 4 * x + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_packus_epi16(lerpLanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                                                    _mm_sub_epi16(whole, low), low),
                                          lerpLanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                                                    _mm_sub_epi16(whole, high), high)));
    }
#endif
    for (; x < count; ++x) {
        const Between& across = columns[size_t(x)];
        out[x] = interpolate256(in[across.first], 256 - across.weight, in[across.second], across.weight);
    }
}

// The columns [first, end) of a row that are not 0.
std::pair<int, int> nonZero(const quint32* row, int count) {
    int first = 0, end = count;
    while (first < end && row[first] == 0)
        ++first;
    while (end > first && row[end - 1] == 0)
        --end;
    return {first, end};
}

}  // namespace

QColor ambientVeil(double ambient) {
    if (!(ambient < 1)) return Qt::transparent;
    return QColor::fromRgbF(0, 0, 0, float(1 - std::max(ambient, 0.0)));
}

double glowStrength(double ambient) {
    if (!(ambient < 1)) return 0;
    return std::clamp((1 - ambient) / (1 - kAmbientLevels.minimum), 0.0, 1.0);
}

double glowSigma(const QRectF& outputBounds) {
    const double size = std::sqrt(std::max(outputBounds.width(), 0.0) * std::max(outputBounds.height(), 0.0));
    return std::isfinite(size) ? std::min(kGlowSize * size, 1000.0) : 0;
}

bool givesLight(const ScreenConfig& screen, const ResourceTable& resources) {
    return !showsMedia(screen) || screenResource(screen, resources) != nullptr;
}

void makeGlow(GlowLayer& glow, const LitScreen& screen, double strength, const QRect& target) {
    glow.area = QRect();
    const double sigma = glowSigma(screen.outputBounds);
    const QRect source = QRect(screen.spriteOrigin, screen.sprite.size()) &
                         QRect(screen.mask.origin, screen.mask.alpha.size()) & target;
    if (!(strength > 0) || !(sigma >= 0.5) || source.isEmpty() || !isPixelFormat(screen.sprite)) return;

    const int reduction = std::clamp(int(sigma / kLowSigma), 1, kMaxReduction);
    const double lowSigma = sigma / reduction;
    // The three box passes reach about three standard deviations; beyond that the glow is dark.
    const int reach = (int(std::ceil(3 * lowSigma)) + 2) * reduction;
    const QRect area = source.adjusted(-reach, -reach, reach, reach) & target;
    const QSize low((area.width() + reduction - 1) / reduction, (area.height() + reduction - 1) / reduction);

    std::array<QImage, 3> planes;
    for (QImage& plane : planes) {
        plane = QImage(low, QImage::Format_Alpha8);
        if (plane.isNull()) return;
        plane.fill(0);
    }
    reduce(planes, screen, source, area, reduction);
    QImage scratch(low, QImage::Format_Alpha8);
    for (QImage& plane : planes)
        blurAlpha(plane, lowSigma, lowSigma, scratch);

    // Each blurred row, dimmed by the strength and widened across the area.
    std::vector<Between> columns(size_t(area.width()));
    for (int x = 0; x < area.width(); ++x)
        columns[size_t(x)] = between(x, reduction, low.width());
    std::vector<quint16> weights(4 * columns.size());
    for (size_t x = 0; x < columns.size(); ++x)
        std::fill_n(weights.begin() + qsizetype(4 * x), 4, quint16(columns[x].weight));
    const quint32 gain = quint32(std::lround(std::min(strength, 1.0) * 256));
    std::vector<quint32> light(size_t(low.width()));
    glow.rows.resize(size_t(low.height()) * size_t(area.width()));
    glow.lit.resize(size_t(low.height()));
    for (int y = 0; y < low.height(); ++y) {
        const uchar *red = planes[0].constScanLine(y), *green = planes[1].constScanLine(y),
                    *blue = planes[2].constScanLine(y);
        // The brightest channel as alpha makes each a valid premultiplied pixel of light, and
        // stays one through the bilinear mixing and any dimming.
        for (int x = 0; x < low.width(); ++x) {
            const quint32 r = red[x] * gain >> 8, g = green[x] * gain >> 8, b = blue[x] * gain >> 8;
            light[size_t(x)] = std::max({r, g, b}) << 24 | r << 16 | g << 8 | b;
        }
        quint32* wide = glow.rows.data() + size_t(y) * size_t(area.width());
        widen(wide, light.data(), columns, weights);
        glow.lit[size_t(y)] = nonZero(wide, area.width());
    }
    glow.area = area;
    glow.reduction = reduction;
    glow.lowRows = low.height();
}

void addLight(QImage& target, const GlowLayer& glow, const CoverageMask& mask, const QRect& within) {
    if (glow.isNull() || !isPixelFormat(target)) return;
    const QRect area = glow.area & target.rect() & (within.isNull() ? target.rect() : within);
    const QRect maskRect(mask.origin, mask.alpha.size());
    const int width = glow.area.width();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const Between down = between(y - glow.area.top(), glow.reduction, glow.lowRows);
        const std::pair<int, int> upperLit = glow.lit[size_t(down.first)];
        const std::pair<int, int> lowerLit = down.weight ? glow.lit[size_t(down.second)] : upperLit;
        int first = std::min(upperLit.first, lowerLit.first) + glow.area.left();
        int end = std::max(upperLit.second, lowerLit.second) + glow.area.left();
        first = std::max(first, area.left());
        end = std::min(end, area.right() + 1);
        if (first >= end) continue;
        const quint32* upper = glow.rows.data() + size_t(down.first) * size_t(width) - glow.area.left();
        const quint32* lower = glow.rows.data() + size_t(down.second) * size_t(width) - glow.area.left();
        auto* line = reinterpret_cast<quint32*>(target.scanLine(y));
        const auto add = [&](int from, int to, const uchar* coverage) {
            if (to > from)
                addLightRow(line + from, upper + from, lower + from, down.weight,
                            coverage ? coverage + from : nullptr, to - from);
        };
        if (y < maskRect.top() || y > maskRect.bottom() || mask.isNull()) {
            add(first, end, nullptr);
            continue;
        }
        // Light is dimmed where the outline partly covers a pixel and left out where it covers it
        // whole.
        const uchar* coverage = mask.alpha.constScanLine(y - maskRect.top()) - maskRect.left();
        const std::pair<int, int> run = mask.fullRuns[size_t(y - maskRect.top())];
        const int maskFirst = std::clamp(maskRect.left(), first, end);
        const int maskEnd = std::clamp(maskRect.right() + 1, maskFirst, end);
        const int darkFirst = std::clamp(run.first, maskFirst, maskEnd);
        const int darkEnd = std::clamp(run.second, darkFirst, maskEnd);
        add(first, maskFirst, nullptr);
        add(maskFirst, darkFirst, coverage);
        add(darkEnd, maskEnd, coverage);
        add(maskEnd, end, nullptr);
    }
}

}  // namespace pavexa
