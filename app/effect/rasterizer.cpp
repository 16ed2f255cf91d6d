#include "app/effect/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define PAVEXA_RASTER_SSE2 1
#endif

namespace pavexa {

// ---- Coverage mask -----------------------------------------------------------------------

CoverageMask CoverageMask::fromAlpha(QImage alpha, QPoint origin) {
    CoverageMask mask;
    if (alpha.isNull()) return mask;
    if (alpha.format() != QImage::Format_Alpha8) alpha = alpha.convertToFormat(QImage::Format_Alpha8);
    mask.fullRuns.resize(static_cast<size_t>(alpha.height()));
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* line = alpha.constScanLine(y);
        int bestStart = 0, bestLength = 0;
        for (int x = 0; x < alpha.width();) {
            if (line[x] != 255) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < alpha.width() && line[x] == 255)
                ++x;
            if (x - start > bestLength) bestStart = start, bestLength = x - start;
        }
        mask.fullRuns[static_cast<size_t>(y)] = {origin.x() + bestStart, origin.x() + bestStart + bestLength};
    }
    mask.alpha = std::move(alpha);
    mask.origin = origin;
    return mask;
}

int CoverageMask::coverageAt(int x, int y) const {
    const int mx = x - origin.x(), my = y - origin.y();
    if (alpha.isNull() || mx < 0 || my < 0 || mx >= alpha.width() || my >= alpha.height()) return 0;
    return alpha.constScanLine(my)[mx];
}

namespace {

bool isPixelFormat(const QImage& image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
}

// ---- Pixel arithmetic (premultiplied ARGB, 8 bits a channel) --------------------------------

// x·a/255 for each channel, rounded like QPainter's own blending.
inline quint32 byteMul(quint32 x, quint32 a) {
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// (x·a + y·b) / 256 for each channel, with a + b = 256.
inline quint32 interpolate256(quint32 x, quint32 a, quint32 y, quint32 b) {
    quint32 t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    x &= 0xff00ff00;
    return x | t;
}

inline quint32 bilinear(quint32 tl, quint32 tr, quint32 bl, quint32 br, quint32 wx, quint32 wy) {
    const quint32 top = interpolate256(tl, 256 - wx, tr, wx);
    const quint32 bottom = interpolate256(bl, 256 - wx, br, wx);
    return interpolate256(top, 256 - wy, bottom, wy);
}

inline quint32 applyOverlay(quint32 pixel, quint32 overlay) {
    return overlay + byteMul(pixel, 255 - qAlpha(overlay));
}

// Source-over of `pixel` with coverage `coverage` (0..255) onto `destination`.
inline quint32 blendCoverage(quint32 destination, quint32 pixel, quint32 coverage) {
    if (coverage != 255) pixel = byteMul(pixel, coverage);
    return pixel + byteMul(destination, 255 - qAlpha(pixel));
}

// ---- Texture sampling ------------------------------------------------------------------------

// Texture coordinates in 16.16 fixed point, with texel centres on whole numbers.
constexpr int kFixedOne = 1 << 16;
// Coordinates whose magnitude stays below this fit the fixed-point span loops.
constexpr double kFixedRange = 30000.0;

struct Texture {
    const uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
    // Largest coordinate whose right and lower neighbours are still inside the texture, so the
    // 2 × 2 texel block of a sample never leaves it (needs at least two texels each way).
    int maxFx = 0;
    int maxFy = 0;

    const quint32* line(int y) const { return reinterpret_cast<const quint32*>(bits + y * bytesPerLine); }
    bool hasBlocks() const { return width >= 2 && height >= 2 && width < 30000 && height < 30000; }
};

// One sample at 16.16 coordinates already clamped to [0, maxFx] × [0, maxFy].
inline quint32 sampleBlock(const Texture& texture, int fx, int fy) {
    const quint32* top = texture.line(fy >> 16) + (fx >> 16);
    const quint32* bottom =
        reinterpret_cast<const quint32*>(reinterpret_cast<const uchar*>(top) + texture.bytesPerLine);
    return bilinear(top[0], top[1], bottom[0], bottom[1], (fx >> 8) & 0xff, (fy >> 8) & 0xff);
}

// One sample at any real coordinates, clamped to the texture's edges; works for textures one
// texel wide or high too.
quint32 sampleClamped(const Texture& texture, double u, double v) {
    u = std::clamp(u, 0.0, double(texture.width - 1));
    v = std::clamp(v, 0.0, double(texture.height - 1));
    const int x0 = std::min(int(u), texture.width - 1), y0 = std::min(int(v), texture.height - 1);
    const int x1 = std::min(x0 + 1, texture.width - 1), y1 = std::min(y0 + 1, texture.height - 1);
    const quint32 wx = quint32((u - x0) * 256.0), wy = quint32((v - y0) * 256.0);
    const quint32* top = texture.line(y0);
    const quint32* bottom = texture.line(y1);
    return bilinear(top[x0], top[x1], bottom[x0], bottom[x1], std::min(wx, 255u), std::min(wy, 255u));
}

// Fills `count` pixels from fixed-point coordinates that step by (dfx, dfy); with `Clamp` off
// every coordinate of the span must already lie in [0, maxFx] × [0, maxFy].
#ifdef PAVEXA_RASTER_SSE2
// Lanes kept within [0, high] (SSE2 has no 32-bit minimum or maximum).
inline __m128i clampLanes(__m128i value, __m128i high) {
    value = _mm_andnot_si128(_mm_cmplt_epi32(value, _mm_setzero_si128()), value);
    const __m128i above = _mm_cmpgt_epi32(value, high);
    return _mm_or_si128(_mm_and_si128(above, high), _mm_andnot_si128(above, value));
}

// (a·ia + b·wb) / 256 in each 16-bit lane.
inline __m128i lerpLanes(__m128i a, __m128i b, __m128i ia, __m128i wb) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, ia), _mm_mullo_epi16(b, wb)), 8);
}

// x·inverse/255 in each 16-bit lane, rounded like byteMul.
inline __m128i byteMulLanes(__m128i x, __m128i inverse) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, inverse), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
#endif

// Fills `count` pixels from fixed-point coordinates that step by (dfx, dfy); with `Clamp` off
// every coordinate of the span must already lie in [0, maxFx] × [0, maxFy].
template <bool Clamp>
void fetchSpan(quint32* out, int count, int fx, int fy, int dfx, int dfy, const Texture& texture,
               quint32 overlay) {
    int i = 0;
#ifdef PAVEXA_RASTER_SSE2
    // Four pixels at a time; the row offset is formed with a 16-bit multiply, so lines must be
    // shorter than 32768 bytes.
    if (texture.bytesPerLine < 32768) {
        const __m128i channelMask = _mm_set1_epi32(0x00ff00ff);
        const __m128i byteMask = _mm_set1_epi32(0xff);
        const __m128i v256 = _mm_set1_epi16(256);
        const __m128i bytesPerLine = _mm_set1_epi32(int(texture.bytesPerLine));
        const __m128i maxX = _mm_set1_epi32(texture.maxFx), maxY = _mm_set1_epi32(texture.maxFy);
        const __m128i stepX = _mm_set1_epi32(4 * dfx), stepY = _mm_set1_epi32(4 * dfy);
        const __m128i overlayVector = _mm_set1_epi32(int(overlay));
        const __m128i overlayInverse = _mm_set1_epi16(short(255 - qAlpha(overlay)));
        __m128i xs = _mm_setr_epi32(fx, fx + dfx, fx + 2 * dfx, fx + 3 * dfx);
        __m128i ys = _mm_setr_epi32(fy, fy + dfy, fy + 2 * dfy, fy + 3 * dfy);
        const uchar* bits = texture.bits;
        const qsizetype stride = texture.bytesPerLine;
        for (; i + 4 <= count; i += 4) {
            __m128i x = xs, y = ys;
            if constexpr (Clamp) {
                x = clampLanes(x, maxX);
                y = clampLanes(y, maxY);
            }
            xs = _mm_add_epi32(xs, stepX);
            ys = _mm_add_epi32(ys, stepY);
            const __m128i offsets = _mm_add_epi32(_mm_madd_epi16(_mm_srli_epi32(y, 16), bytesPerLine),
                                                  _mm_slli_epi32(_mm_srli_epi32(x, 16), 2));
            const uchar* p0 = bits + _mm_cvtsi128_si32(offsets);
            const uchar* p1 = bits + _mm_cvtsi128_si32(_mm_shuffle_epi32(offsets, 0x55));
            const uchar* p2 = bits + _mm_cvtsi128_si32(_mm_shuffle_epi32(offsets, 0xaa));
            const uchar* p3 = bits + _mm_cvtsi128_si32(_mm_shuffle_epi32(offsets, 0xff));
            auto pair = [](const uchar* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
            // [left right] texel pairs of four pixels regrouped into left and right vectors.
            const __m128i top01 = _mm_unpacklo_epi32(pair(p0), pair(p1));  // l0 l1 r0 r1
            const __m128i top23 = _mm_unpacklo_epi32(pair(p2), pair(p3));
            const __m128i bottom01 = _mm_unpacklo_epi32(pair(p0 + stride), pair(p1 + stride));
            const __m128i bottom23 = _mm_unpacklo_epi32(pair(p2 + stride), pair(p3 + stride));
            const __m128i tl = _mm_unpacklo_epi64(top01, top23), tr = _mm_unpackhi_epi64(top01, top23);
            const __m128i bl = _mm_unpacklo_epi64(bottom01, bottom23);
            const __m128i br = _mm_unpackhi_epi64(bottom01, bottom23);

            // Weights 0..255 of each pixel, repeated in both 16-bit halves of its lane.
            __m128i wx = _mm_and_si128(_mm_srli_epi32(x, 8), byteMask);
            __m128i wy = _mm_and_si128(_mm_srli_epi32(y, 8), byteMask);
            wx = _mm_or_si128(wx, _mm_slli_epi32(wx, 16));
            wy = _mm_or_si128(wy, _mm_slli_epi32(wy, 16));
            const __m128i iwx = _mm_sub_epi16(v256, wx), iwy = _mm_sub_epi16(v256, wy);

            // Blue and red in one set of lanes, green and alpha in the other.
            auto rb = [&](__m128i p) { return _mm_and_si128(p, channelMask); };
            auto ag = [&](__m128i p) { return _mm_srli_epi16(p, 8); };
            __m128i blueRed =
                lerpLanes(lerpLanes(rb(tl), rb(tr), iwx, wx), lerpLanes(rb(bl), rb(br), iwx, wx), iwy, wy);
            __m128i alphaGreen =
                lerpLanes(lerpLanes(ag(tl), ag(tr), iwx, wx), lerpLanes(ag(bl), ag(br), iwx, wx), iwy, wy);
            if (overlay) {
                blueRed = byteMulLanes(blueRed, overlayInverse);
                alphaGreen = byteMulLanes(alphaGreen, overlayInverse);
            }
            __m128i result = _mm_or_si128(blueRed, _mm_slli_epi16(alphaGreen, 8));
            // The overlay is premultiplied, so adding it cannot carry from one channel into the next.
            if (overlay) result = _mm_add_epi32(result, overlayVector);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
        }
        fx += i * dfx;
        fy += i * dfy;
    }
#endif
    for (; i < count; ++i) {
        int x = fx, y = fy;
        if constexpr (Clamp) {
            x = std::clamp(x, 0, texture.maxFx);
            y = std::clamp(y, 0, texture.maxFy);
        }
        const quint32 pixel = sampleBlock(texture, x, y);
        out[i] = overlay ? applyOverlay(pixel, overlay) : pixel;
        fx += dfx;
        fy += dfy;
    }
}

// ---- Triangle setup ---------------------------------------------------------------------------

bool finitePoints(const std::array<QPointF, 3>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
}

double cross(const QPointF& a, const QPointF& b, const QPointF& c) {
    return (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
}

// One edge of the filled region as its line, with its end points in a fixed order (top first,
// then left first) so that two triangles sharing the edge compute bit-identical crossings.
struct Edge {
    QPointF a, b;
    bool horizontal = false;
    bool regionOnRight = false;  // the region lies at x ≥ crossing (else at x < crossing)
    double slope = 0;            // dx/dy

    double crossing(double y) const { return a.x() + (y - a.y()) * slope; }
};

Edge makeEdge(QPointF p, QPointF q, const QPointF& opposite) {
    if (q.y() < p.y() || (q.y() == p.y() && q.x() < p.x())) std::swap(p, q);
    Edge edge;
    edge.a = p;
    edge.b = q;
    // A pixel centre cannot fall strictly between the ends of a near-horizontal edge in any way
    // that matters, and its slope would overflow; the row range handles such edges.
    edge.horizontal = std::abs(q.y() - p.y()) < 1e-9;
    if (!edge.horizontal) edge.slope = (q.x() - p.x()) / (q.y() - p.y());
    // Moving right along a row lowers this cross product for a downward edge.
    edge.regionOnRight = cross(p, q, opposite) < 0;
    return edge;
}

// The inverse affine map, target pixel centre to texture coordinates (texel centres on whole
// numbers): u = ux·x + uy·y + u0, v = vx·x + vy·y + v0.
struct InverseMap {
    double ux = 0, uy = 0, u0 = 0;
    double vx = 0, vy = 0, v0 = 0;
};

bool inverseMap(const TexturedTriangle& triangle, InverseMap& map) {
    const auto& s = triangle.source;
    const auto& d = triangle.target;
    // The source triangle decides whether anything is drawn, exactly as the painter path does.
    if (std::abs(cross(s[0], s[1], s[2])) < 0.0001) return false;
    const double den = cross(d[0], d[1], d[2]);
    if (!std::isfinite(den) || std::abs(den) < 1e-12) return false;
    // Barycentric weights of p in the target triangle, differentiated.
    const double alphaX = (d[2].y() - d[0].y()) / den, alphaY = -(d[2].x() - d[0].x()) / den;
    const double betaX = -(d[1].y() - d[0].y()) / den, betaY = (d[1].x() - d[0].x()) / den;
    const QPointF e1 = s[1] - s[0], e2 = s[2] - s[0];
    map.ux = e1.x() * alphaX + e2.x() * betaX;
    map.uy = e1.x() * alphaY + e2.x() * betaY;
    map.vx = e1.y() * alphaX + e2.y() * betaX;
    map.vy = e1.y() * alphaY + e2.y() * betaY;
    // Texel centres sit at +0.5 in pixel coordinates.
    map.u0 = s[0].x() - map.ux * d[0].x() - map.uy * d[0].y() - 0.5;
    map.v0 = s[0].y() - map.vx * d[0].x() - map.vy * d[0].y() - 0.5;
    return std::isfinite(map.ux + map.uy + map.u0 + map.vx + map.vy + map.v0);
}

// A real rounded towards a whole number and kept within [low, high]; never overflows.
int clampToInt(double value, int low, int high) {
    if (!(value > low)) return low;
    if (!(value < high)) return high;
    return int(value);
}

bool fitsFixed(double value) {
    return value > -kFixedRange && value < kFixedRange;
}

// Draws target pixels [x0, x1) of row y.
class SpanWriter {
  public:
    SpanWriter(QImage& target, const Texture& texture, const InverseMap& map, const TriangleStyle& style)
        : target_(target), texture_(texture), map_(map), style_(style) {}

    void write(int y, int x0, int x1) {
        quint32* line = reinterpret_cast<quint32*>(target_.scanLine(y));
        if (!style_.mask) {
            fetch(line + x0, y, x0, x1);
            return;
        }
        const CoverageMask& mask = *style_.mask;
        const auto& run = mask.fullRuns[size_t(y - mask.origin.y())];
        const int fullStart = std::clamp(run.first, x0, x1), fullEnd = std::clamp(run.second, fullStart, x1);
        blend(line, y, x0, fullStart);
        fetch(line + fullStart, y, fullStart, fullEnd);
        blend(line, y, fullEnd, x1);
    }

  private:
    void fetch(quint32* out, int y, int x0, int x1) {
        const int count = x1 - x0;
        if (count <= 0) return;
        const double cx = x0 + 0.5, cy = y + 0.5;
        const double u = map_.ux * cx + map_.uy * cy + map_.u0;
        const double v = map_.vx * cx + map_.vy * cy + map_.v0;
        const double uEnd = u + map_.ux * (count - 1), vEnd = v + map_.vx * (count - 1);
        const quint32 overlay = style_.overlay;
        if (!texture_.hasBlocks() || !fitsFixed(u) || !fitsFixed(v) || !fitsFixed(uEnd) || !fitsFixed(vEnd) ||
            !fitsFixed(map_.ux * 256) || !fitsFixed(map_.vx * 256)) {
            for (int i = 0; i < count; ++i) {
                const quint32 pixel = sampleClamped(texture_, u + map_.ux * i, v + map_.vx * i);
                out[i] = overlay ? applyOverlay(pixel, overlay) : pixel;
            }
            return;
        }
        const int fx = int(std::lround(u * kFixedOne)), fy = int(std::lround(v * kFixedOne));
        const int dfx = int(std::lround(map_.ux * kFixedOne)), dfy = int(std::lround(map_.vx * kFixedOne));
        const qint64 lastFx = fx + qint64(dfx) * (count - 1), lastFy = fy + qint64(dfy) * (count - 1);
        const bool inside =
            std::min<qint64>(fx, lastFx) >= 0 && std::max<qint64>(fx, lastFx) <= texture_.maxFx &&
            std::min<qint64>(fy, lastFy) >= 0 && std::max<qint64>(fy, lastFy) <= texture_.maxFy;
        if (inside)
            fetchSpan<false>(out, count, fx, fy, dfx, dfy, texture_, overlay);
        else
            fetchSpan<true>(out, count, fx, fy, dfx, dfy, texture_, overlay);
    }

    void blend(quint32* line, int y, int x0, int x1) {
        const CoverageMask& mask = *style_.mask;
        const uchar* coverage = mask.alpha.constScanLine(y - mask.origin.y());
        while (x0 < x1) {
            const int count = std::min(x1 - x0, kChunk);
            fetch(buffer_, y, x0, x0 + count);
            for (int i = 0; i < count; ++i) {
                const quint32 c = coverage[x0 + i - mask.origin.x()];
                if (c) line[x0 + i] = blendCoverage(line[x0 + i], buffer_[i], c);
            }
            x0 += count;
        }
    }

    static constexpr int kChunk = 256;
    QImage& target_;
    const Texture& texture_;
    const InverseMap& map_;
    const TriangleStyle& style_;
    quint32 buffer_[kChunk];
};

}  // namespace

void drawTexturedTriangle(QImage& target, const QImage& texture, const TexturedTriangle& triangle,
                          const TriangleStyle& style) {
    if (!isPixelFormat(target) || !isPixelFormat(texture) || texture.isNull() || target.isNull()) return;
    if (!finitePoints(triangle.source) || !finitePoints(triangle.target) || !finitePoints(triangle.region))
        return;
    InverseMap map;
    if (!inverseMap(triangle, map)) return;

    const auto& r = triangle.region;
    if (cross(r[0], r[1], r[2]) == 0) return;
    const std::array<Edge, 3> edges{makeEdge(r[0], r[1], r[2]), makeEdge(r[1], r[2], r[0]),
                                    makeEdge(r[2], r[0], r[1])};

    // Rows and columns that may be written: the target, narrowed to the mask.
    int clipLeft = 0, clipTop = 0, clipRight = target.width(), clipBottom = target.height();
    if (style.mask) {
        if (style.mask->isNull()) return;
        clipLeft = std::max(clipLeft, style.mask->origin.x());
        clipTop = std::max(clipTop, style.mask->origin.y());
        clipRight = std::min(clipRight, style.mask->origin.x() + style.mask->alpha.width());
        clipBottom = std::min(clipBottom, style.mask->origin.y() + style.mask->alpha.height());
    }
    // Pixel rows whose centres lie in [top, bottom): top edges inclusive, bottom edges exclusive.
    const double top = std::min({r[0].y(), r[1].y(), r[2].y()});
    const double bottom = std::max({r[0].y(), r[1].y(), r[2].y()});
    const int rowBegin = clampToInt(std::ceil(top - 0.5), clipTop, clipBottom);
    const int rowEnd = clampToInt(std::ceil(bottom - 0.5), rowBegin, clipBottom);

    Texture source;
    source.bits = texture.constBits();
    source.bytesPerLine = texture.bytesPerLine();
    source.width = texture.width();
    source.height = texture.height();
    source.maxFx = source.width >= 2 ? (source.width - 1) * kFixedOne - 1 : 0;
    source.maxFy = source.height >= 2 ? (source.height - 1) * kFixedOne - 1 : 0;
    SpanWriter writer(target, source, map, style);

    for (int y = rowBegin; y < rowEnd; ++y) {
        const double centre = y + 0.5;
        double spanLeft = -std::numeric_limits<double>::infinity();
        double spanRight = std::numeric_limits<double>::infinity();
        for (const Edge& edge : edges) {
            if (edge.horizontal) continue;
            const double x = edge.crossing(centre);
            if (edge.regionOnRight)
                spanLeft = std::max(spanLeft, x);
            else
                spanRight = std::min(spanRight, x);
        }
        // Pixel centres in [spanLeft, spanRight): left edges inclusive, right edges exclusive.
        const int x0 = clampToInt(std::ceil(spanLeft - 0.5), clipLeft, clipRight);
        const int x1 = clampToInt(std::ceil(spanRight - 0.5), x0, clipRight);
        if (x0 < x1) writer.write(y, x0, x1);
    }
}

}  // namespace pavexa
