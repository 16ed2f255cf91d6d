#include "app/effect/render/render_mesh.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/effect/scene/perspective.h"

namespace pavexa {

bool drawsDirectly(const ScreenConfig& screen) {
    if (screen.shape != ScreenShape::Plane && screen.shape != ScreenShape::Free &&
        screen.shape != ScreenShape::Perspective)
        return false;
    const bool flatCorners =
        std::all_of(screen.corners.begin(), screen.corners.end(),
                    [](const QPointF& corner) { return corner.x() == 0 && corner.y() == 0; });
    return flatCorners && screen.gridOffsets.isEmpty();
}

namespace {

QSize gridMeshCells(const ScreenConfig& screen) {
    const int cols = std::min(gridCols(screen), 64), rows = std::min(gridRows(screen), 64);
    return {std::max(3 * cols, 16), std::max(2 * rows, 4)};
}

QList<double> equalSteps(int n) {
    QList<double> positions(n + 1);
    for (int k = 0; k <= n; ++k)
        positions[k] = double(k) / n;
    return positions;
}

// Positions of n cells along a line of the perspective whose ends have the weights w0 and w1,
// chosen so that the cells' images along it are equally long: the steps shrink towards the end
// where the perspective shrinks the content.
QList<double> perspectiveSteps(int n, double w0, double w1) {
    QList<double> positions(n + 1);
    for (int k = 0; k <= n; ++k) {
        const double t = double(k) / n;
        positions[k] = t * w0 / ((1 - t) * w1 + t * w0);
    }
    positions[n] = 1;
    return positions;
}

// How strongly the perspective bends the content at a point, per content pixel p = (u·sw, v·sh):
// with the map F = S·(X, Y) / w (S scaling box units to pixels), its derivative is
// S·(D(X, Y) − F·grad w)·diag(1 / sw, 1 / sh) / w. `across` and `down` are the lengths of that matrix's
// columns without the 1 / w; as functions of the mapped point they are convex, so over a cell
// they peak at a corner.
struct Stretch {
    double across, down;
};

Stretch stretchAt(const SquareHomography& map, QPointF p, double sw, double sh) {
    return {std::hypot(map.a - p.x() * map.g, (map.d - p.y() * map.g) * sh / sw),
            std::hypot((map.b - p.x() * map.h) * sw / sh, map.e - p.y() * map.h)};
}

// Bounds how far the mesh of `lines` strays from the exact map, in scene pixels. The second
// derivative of F along d is −2 (grad w·d) / w · DF·d, and |grad w·d| ≤ a·|dx| + b·|dy| with
// a = |g| / sw and b = |h| / sh, |DF·d| ≤ (across·|dx| + down·|dy|) / w. Linear interpolation over
// a triangle errs by half the second derivative weighted over its corners' offsets, whose squares
// average at most a quarter of the cell's width or height squared; so a cell Δx × Δy with the
// smallest weight w errs by at most (a·Δx + b·Δy)·(across·Δx + down·Δy) / (4·w²).
double worstCellError(const SquareHomography& map, const ScreenConfig& screen, const MeshLines& lines) {
    const double sw = screen.sw, sh = screen.sh;
    const double a = std::abs(map.g) / sw, b = std::abs(map.h) / sh;
    const qsizetype columns = lines.us.size(), rows = lines.vs.size();
    std::vector<Stretch> stretch(size_t(columns * rows));
    std::vector<double> weight(size_t(columns * rows));
    for (qsizetype j = 0; j < rows; ++j) {
        for (qsizetype k = 0; k < columns; ++k) {
            const double u = lines.us[k], v = lines.vs[j];
            stretch[size_t(j * columns + k)] = stretchAt(map, map.map(u, v), sw, sh);
            weight[size_t(j * columns + k)] = map.weight(u, v);
        }
    }
    double worst = 0;
    for (qsizetype j = 0; j + 1 < rows; ++j) {
        const double dy = (lines.vs[j + 1] - lines.vs[j]) * sh;
        for (qsizetype k = 0; k + 1 < columns; ++k) {
            const double dx = (lines.us[k + 1] - lines.us[k]) * sw;
            const size_t corners[4] = {size_t(j * columns + k), size_t(j * columns + k + 1),
                                       size_t((j + 1) * columns + k), size_t((j + 1) * columns + k + 1)};
            Stretch most{0, 0};
            double least = std::numeric_limits<double>::infinity();
            for (const size_t corner : corners) {
                most = {std::max(most.across, stretch[corner].across),
                        std::max(most.down, stretch[corner].down)};
                least = std::min(least, weight[corner]);
            }
            worst = std::max(worst,
                             (a * dx + b * dy) * (most.across * dx + most.down * dy) / (4 * least * least));
        }
    }
    return worst;
}

// The coarsest lines at least as fine as `base` whose mesh stays within the error bound. For
// cells Δx × Δy the bound grows as (a·Δx + b·Δy)·(across·Δx + down·Δy); for a given cell area it
// is least at Δy / Δx = sqrt(a·across / (b·down)), so a perspective along one axis only cuts along
// that axis. Since the bound shrinks with the cell area, each try jumps close to the size needed.
MeshLines perspectiveLines(const ScreenConfig& screen, const SquareHomography& map, QSize base,
                           double outputScale) {
    const double tolerance = kPerspectiveMeshError / outputScale;
    const double sw = screen.sw, sh = screen.sh;
    Stretch most{0, 0};
    for (const auto& [u, v] : {std::pair(0.0, 0.0), {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) {
        const Stretch corner = stretchAt(map, map.map(u, v), sw, sh);
        most = {std::max(most.across, corner.across), std::max(most.down, corner.down)};
    }
    const double a = std::abs(map.g) / sw, b = std::abs(map.h) / sh;
    // Δy / Δx; any serves for a map without perspective, whose bound is zero.
    const double ratio = a * most.across / (b * most.down);
    const double aspect = std::isnan(ratio) ? 1 : std::clamp(std::sqrt(ratio), 1e-4, 1e4);
    const double root = std::sqrt(aspect);
    const double columnWeights[2] = {map.weight(0, 0.5), map.weight(1, 0.5)};
    const double rowWeights[2] = {map.weight(0.5, 0), map.weight(0.5, 1)};
    auto cells = [](double count, int least) {
        return int(std::clamp(std::ceil(count), double(least), double(kMaxPerspectiveCells)));
    };
    // The cell size as the geometric mean of its sides: Δx = step / root, Δy = step·root. It
    // starts where both counts are at most the base counts.
    double step = std::max(sw * root / base.width(), sh / (root * base.height()));
    MeshLines lines;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int n = cells(sw * root / step, base.width()), m = cells(sh / (root * step), base.height());
        lines = {perspectiveSteps(n, columnWeights[0], columnWeights[1]),
                 perspectiveSteps(m, rowWeights[0], rowWeights[1])};
        const double worst = worstCellError(map, screen, lines);
        if (!(worst > tolerance) || (n == kMaxPerspectiveCells && m == kMaxPerspectiveCells)) break;
        step *= std::clamp(0.95 * std::sqrt(tolerance / worst), 0.1, 0.95);
    }
    return lines;
}

}  // namespace

MeshLines meshLines(const ScreenConfig& screen, double outputScale) {
    const QSize base = gridMeshCells(screen);
    if (const std::optional<SquareHomography> map = perspectiveOf(screen);
        map && std::isfinite(outputScale) && outputScale > 0 && isDrawable(screen))
        return perspectiveLines(screen, *map, base, outputScale);
    return {equalSteps(base.width()), equalSteps(base.height())};
}

QSize meshCells(const ScreenConfig& screen, double outputScale) {
    const MeshLines lines = meshLines(screen, outputScale);
    return {int(lines.us.size()) - 1, int(lines.vs.size()) - 1};
}

QList<MeshTriangle> meshTriangles(const ScreenConfig& screen, QSize picture, double outputScale) {
    const MeshLines lines = meshLines(screen, outputScale);
    const int n = int(lines.us.size()) - 1, m = int(lines.vs.size()) - 1;
    // Every cell corner is a node shared with its neighbours; computing each node once gives
    // neighbouring triangles bit-identical shared vertices.
    QList<QPointF> nodes;
    nodes.reserve((n + 1) * (m + 1));
    for (int j = 0; j <= m; ++j)
        for (int k = 0; k <= n; ++k)
            nodes.append(surfacePoint(screen, lines.us[k], lines.vs[j]));
    auto node = [&](int k, int j) { return nodes[j * (n + 1) + k]; };
    auto source = [&](int k, int j) {
        return QPointF(lines.us[k] * picture.width(), lines.vs[j] * picture.height());
    };

    QList<MeshTriangle> triangles;
    triangles.reserve(2 * n * m);
    for (int j = 0; j < m; ++j) {
        for (int k = 0; k < n; ++k) {
            const QPointF s[4] = {source(k, j), source(k + 1, j), source(k + 1, j + 1), source(k, j + 1)};
            const QPointF d[4] = {node(k, j), node(k + 1, j), node(k + 1, j + 1), node(k, j + 1)};
            triangles.append(MeshTriangle{{s[0], s[1], s[2]}, {d[0], d[1], d[2]}});
            triangles.append(MeshTriangle{{s[0], s[2], s[3]}, {d[0], d[2], d[3]}});
        }
    }
    return triangles;
}

Triangle enlarged(const Triangle& triangle, double distance) {
    const QPointF centroid = (triangle[0] + triangle[1] + triangle[2]) / 3.0;
    Triangle result = triangle;
    for (QPointF& vertex : result) {
        const QPointF away = vertex - centroid;
        const double length = std::hypot(away.x(), away.y());
        if (length > 0) vertex += away * (distance / length);
    }
    return result;
}

std::optional<QTransform> triangleTransform(const Triangle& s, const Triangle& d) {
    const double dx1 = s[1].x() - s[0].x(), dy1 = s[1].y() - s[0].y();
    const double dx2 = s[2].x() - s[0].x(), dy2 = s[2].y() - s[0].y();
    const double D = dx1 * dy2 - dx2 * dy1;
    if (!(std::abs(D) >= 0.0001)) return std::nullopt;
    const double a = ((d[1].x() - d[0].x()) * dy2 - (d[2].x() - d[0].x()) * dy1) / D;
    const double b = ((d[1].y() - d[0].y()) * dy2 - (d[2].y() - d[0].y()) * dy1) / D;
    const double c = ((d[2].x() - d[0].x()) * dx1 - (d[1].x() - d[0].x()) * dx2) / D;
    const double e = ((d[2].y() - d[0].y()) * dx1 - (d[1].y() - d[0].y()) * dx2) / D;
    const double tx = d[0].x() - a * s[0].x() - c * s[0].y();
    const double ty = d[0].y() - b * s[0].x() - e * s[0].y();
    // QTransform maps (x, y) to (m11·x + m21·y + dx, m12·x + m22·y + dy).
    return QTransform(a, b, c, e, tx, ty);
}

void triangle(QPainter& canvas, const QImage& picture, const Triangle& s, const Triangle& d) {
    const std::optional<QTransform> map = triangleTransform(s, d);
    if (!map) return;
    const Triangle clip = enlarged(d, kSeamOverlap);
    QPainterPath path;
    path.addPolygon(QPolygonF({clip[0], clip[1], clip[2]}));
    path.closeSubpath();
    canvas.save();
    canvas.setClipPath(path, Qt::IntersectClip);
    canvas.setTransform(*map, true);
    canvas.drawImage(QPointF(0, 0), picture);
    canvas.restore();
}

}  // namespace pavexa
