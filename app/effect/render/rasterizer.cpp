#include "app/effect/render/rasterizer.h"

#include "app/effect/render/pixel_ops.h"
#include "app/effect/render/texture_sampling.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pavexa {

// ---- Coverage mask -----------------------------------------------------------------------

CoverageMask CoverageMask::fromAlpha(QImage alpha, QPoint origin) {
    CoverageMask mask;
    if (alpha.isNull()) return mask;
    if (alpha.format() != QImage::Format_Alpha8) alpha = alpha.convertToFormat(QImage::Format_Alpha8);
    mask.fullRuns.resize(static_cast<size_t>(alpha.height()));
    const int width = alpha.width();
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* line = alpha.constScanLine(y);
        int bestStart = 0, bestLength = 0;
        for (int x = 0; x < width;) {
            if (line[x] != 255) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && line[x] == 255)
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

using namespace pixel;
using namespace sampling;

bool isPixelFormat(const QImage& image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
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

// The smallest whole number not below `value`, kept within [low, high]; never overflows, and
// needs no call into the maths library (this runs twice per row of every triangle).
int ceilClamped(double value, int low, int high) {
    if (!(value > low)) return low;
    if (!(value < high)) return high;
    const int whole = int(value);  // truncates towards zero
    return whole + (value > whole ? 1 : 0);
}

bool fitsFixed(double value) {
    return value > -kFixedRange && value < kFixedRange;
}

// Draws target pixels [x0, x1) of row y.
class SpanWriter {
  public:
    SpanWriter(QImage& target, const Texture& texture, bool opaque, const InverseMap& map,
               const TriangleStyle& style)
        : opaque_(opaque),
          bits_(target.bits()),
          bytesPerLine_(target.bytesPerLine()),
          texture_(texture),
          map_(map),
          style_(style) {}

    void write(int y, int x0, int x1) {
        quint32* line = reinterpret_cast<quint32*>(bits_ + y * bytesPerLine_);
        // Samples of an opaque texture simply replace what is there wherever coverage is full.
        int fullStart = x0, fullEnd = x1;
        if (!opaque_) {
            fullStart = fullEnd = x1;
        } else if (style_.mask) {
            const auto& run = style_.mask->fullRuns[size_t(y - style_.mask->origin.y())];
            fullStart = std::clamp(run.first, x0, x1);
            fullEnd = std::clamp(run.second, fullStart, x1);
        }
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
        const int fx = toFixed(u), fy = toFixed(v), dfx = toFixed(map_.ux), dfy = toFixed(map_.vx);
        const qint64 lastFx = fx + qint64(dfx) * (count - 1), lastFy = fy + qint64(dfy) * (count - 1);
        const bool inside =
            std::min<qint64>(fx, lastFx) >= 0 && std::max<qint64>(fx, lastFx) <= texture_.maxFx &&
            std::min<qint64>(fy, lastFy) >= 0 && std::max<qint64>(fy, lastFy) <= texture_.maxFy;
        fetchSpan(out, count, fx, fy, dfx, dfy, texture_, overlay, !inside);
    }

    // Source-over of the samples, with the mask's coverage when there is a mask.
    void blend(quint32* line, int y, int x0, int x1) {
        const CoverageMask* mask = style_.mask;
        const uchar* coverage = mask ? mask->alpha.constScanLine(y - mask->origin.y()) : nullptr;
        while (x0 < x1) {
            const int count = std::min(x1 - x0, kChunk);
            fetch(buffer_, y, x0, x0 + count);
            for (int i = 0; i < count; ++i) {
                const quint32 c = coverage ? coverage[x0 + i - mask->origin.x()] : 255;
                if (c) line[x0 + i] = blendCoverage(line[x0 + i], buffer_[i], c);
            }
            x0 += count;
        }
    }

    static constexpr int kChunk = 256;
    bool opaque_;
    uchar* bits_;
    qsizetype bytesPerLine_;
    const Texture& texture_;
    const InverseMap& map_;
    const TriangleStyle& style_;
    quint32 buffer_[kChunk];
};

// Calls span(y, x0, x1) for each row of pixels whose centres lie in the region, within clip:
// rows with centres in [top, bottom) and, per row, centres in [left crossing, right crossing).
template <typename SpanFunction>
void triangleSpans(const std::array<QPointF, 3>& r, const QRect& clip, SpanFunction&& span) {
    if (!finitePoints(r) || cross(r[0], r[1], r[2]) == 0 || clip.isEmpty()) return;
    const std::array<Edge, 3> edges{makeEdge(r[0], r[1], r[2]), makeEdge(r[1], r[2], r[0]),
                                    makeEdge(r[2], r[0], r[1])};
    const int clipRight = clip.right() + 1, clipBottom = clip.bottom() + 1;
    const double top = std::min({r[0].y(), r[1].y(), r[2].y()});
    const double bottom = std::max({r[0].y(), r[1].y(), r[2].y()});
    const int rowBegin = ceilClamped(top - 0.5, clip.top(), clipBottom);
    const int rowEnd = ceilClamped(bottom - 0.5, rowBegin, clipBottom);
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
        const int x0 = ceilClamped(spanLeft - 0.5, clip.left(), clipRight);
        const int x1 = ceilClamped(spanRight - 0.5, x0, clipRight);
        if (x0 < x1) span(y, x0, x1);
    }
}

}  // namespace

void drawTexturedTriangle(QImage& target, const QImage& texture, const TexturedTriangle& triangle,
                          const TriangleStyle& style) {
    if (!isPixelFormat(target) || !isPixelFormat(texture) || texture.isNull() || target.isNull()) return;
    if (!finitePoints(triangle.source) || !finitePoints(triangle.target)) return;
    InverseMap map;
    if (!inverseMap(triangle, map)) return;

    // Pixels that may be written: the target, narrowed to the mask.
    QRect clip = target.rect();
    if (style.mask) {
        if (style.mask->isNull()) return;
        clip &= QRect(style.mask->origin, style.mask->alpha.size());
    }
    const Texture source =
        textureOf(texture.constBits(), texture.bytesPerLine(), texture.width(), texture.height());
    SpanWriter writer(target, source, texture.format() == QImage::Format_RGB32, map, style);
    triangleSpans(triangle.region, clip, [&](int y, int x0, int x1) { writer.write(y, x0, x1); });
}

}  // namespace pavexa
