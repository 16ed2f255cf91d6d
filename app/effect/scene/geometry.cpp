#include <QtMath>

#include <algorithm>
#include <cmath>

#include "app/effect/scene/model.h"
#include "app/effect/scene/perspective.h"

namespace pavexa {

namespace {

// Beyond this distance from the origin a surface point is taken as garbage input: no canvas is
// larger than a few thousand pixels, and the painter's fixed-point rasteriser overflows long
// before doubles do.
constexpr double kMaxCoordinate = 1e6;

bool finite(double value) {
    return std::isfinite(value);
}
bool finite(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Horizontal position after wrapping a column around the cylinder. As the bend approaches the
// value where the cylinder's angle span vanishes, the ratio of sines tends to 2(u − 0.5), so the
// column keeps its place instead of dividing zero by zero.
double cylinderU(double u, double f) {
    const double half = std::sin(f * M_PI / 2);
    if (std::abs(half) < 1e-9) return u;
    return std::sin((u - 0.5) * M_PI * f) / half / 2 + 0.5;
}

// The grid cell that unit coordinate t falls into among n cells; t = 1 falls into the last cell.
// Clamped at both ends (and NaN sent to cell 0) so that the integer conversion is always defined.
int gridCell(double t, int n) {
    const double cell = std::floor(t * n);
    if (!(cell >= 0)) return 0;
    return cell >= n - 1 ? n - 1 : static_cast<int>(cell);
}

}  // namespace

int gridCols(const ScreenConfig& screen) {
    return std::max(screen.cols, 1);
}
int gridRows(const ScreenConfig& screen) {
    return std::max(screen.rows, 1);
}

QPointF surfacePoint(const ScreenConfig& screen, double u, double v) {
    const double c = 2 * u - 1;
    double U = u;
    double V = v;
    if (screen.shape == ScreenShape::Curve) V = v + screen.bend * (1 - c * c) * 0.35;
    if (screen.shape == ScreenShape::Fold) V = V + std::abs(c) * screen.bend * 0.45;
    if (screen.shape == ScreenShape::Cylinder) {
        const double f = screen.bend * 0.65 + 0.25;
        const double g = (u - 0.5) * M_PI * f;
        U = cylinderU(u, f);
        V = (v - 0.5) * (0.4 * std::cos(g) + 0.6) + 0.5;
    }

    if (const std::optional<SquareHomography> perspective = perspectiveOf(screen)) {
        const QPointF p = perspective->map(u, v);
        U = p.x();
        V = p.y();
    } else {
        const double weights[4] = {(1 - u) * (1 - v), u * (1 - v), u * v, (1 - u) * v};
        for (int i = 0; i < 4; ++i) {
            U += weights[i] * screen.corners[i].x();
            V += weights[i] * screen.corners[i].y();
        }
    }

    if (!screen.gridOffsets.isEmpty()) {
        const int cols = gridCols(screen);
        const int rows = gridRows(screen);
        const int ci = gridCell(u, cols);
        const int ri = gridCell(v, rows);
        const double fu = u * cols - ci;
        const double fv = v * rows - ri;
        const struct {
            GridNode node;
            double weight;
        } nodes[4] = {{{ci, ri}, (1 - fu) * (1 - fv)},
                      {{ci + 1, ri}, fu * (1 - fv)},
                      {{ci + 1, ri + 1}, fu * fv},
                      {{ci, ri + 1}, (1 - fu) * fv}};
        for (const auto& node : nodes) {
            if (const auto offset = screen.gridOffsets.value(node.node)) {
                U += node.weight * offset->x();
                V += node.weight * offset->y();
            }
        }
    }

    const double ex = (U - 0.5) * screen.sw;
    const double ey = (V - 0.5) * screen.sh;
    const double theta = screen.rotation * M_PI / 180;
    const double cosT = std::cos(theta);
    const double sinT = std::sin(theta);
    return {screen.x + screen.sw / 2 + ex * cosT - ey * sinT,
            screen.y + screen.sh / 2 + ex * sinT + ey * cosT};
}

QList<QPointF> boundary(const ScreenConfig& screen) {
    QList<QPointF> points;
    points.reserve(72);
    for (int i = 0; i <= 24; ++i)
        points.append(surfacePoint(screen, i / 24.0, 0));
    for (int i = 1; i <= 12; ++i)
        points.append(surfacePoint(screen, 1, i / 12.0));
    for (int i = 23; i >= 0; --i)
        points.append(surfacePoint(screen, i / 24.0, 1));
    for (int i = 11; i >= 1; --i)
        points.append(surfacePoint(screen, 0, i / 12.0));
    return points;
}

bool contains(const QList<QPointF>& points, QPointF p) {
    bool inside = false;
    const qsizetype n = points.size();
    for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
        const QPointF& pi = points[i];
        const QPointF& pj = points[j];
        if ((pi.y() > p.y()) != (pj.y() > p.y())) {
            const double xc = (pj.x() - pi.x()) * (p.y() - pi.y()) / (pj.y() - pi.y()) + pi.x();
            if (p.x() < xc) inside = !inside;
        }
    }
    return inside;
}

QPointF localDelta(const ScreenConfig& screen, double dx, double dy) {
    const double theta = -screen.rotation * M_PI / 180;
    const double along = dx * std::cos(theta) - dy * std::sin(theta);
    const double across = dx * std::sin(theta) + dy * std::cos(theta);
    const auto perUnit = [](double movement, double extent) {
        return finite(extent) && extent > 0 && finite(movement) ? movement / extent : 0.0;
    };
    return {perUnit(along, screen.sw), perUnit(across, screen.sh)};
}

bool isDrawable(const ScreenConfig& screen) {
    if (!(finite(screen.sw) && finite(screen.sh) && screen.sw > 0 && screen.sh > 0)) return false;
    if (!(finite(screen.x) && finite(screen.y) && finite(screen.rotation) && finite(screen.bend)))
        return false;
    const auto sane = [](QPointF p) {
        return finite(p) && std::abs(p.x()) <= kMaxCoordinate && std::abs(p.y()) <= kMaxCoordinate;
    };
    for (const QPointF& corner : screen.corners)
        if (!finite(corner)) return false;
    for (const QPointF& p : boundary(screen))
        if (!sane(p)) return false;
    // Inner grid nodes can be dragged far from the outline; check every node that has an offset.
    const int cols = gridCols(screen);
    const int rows = gridRows(screen);
    for (const GridNode node : screen.gridOffsets.nodes()) {
        if (!finite(*screen.gridOffsets.value(node))) return false;
        if (node.col < 0 || node.col > cols || node.row < 0 || node.row > rows) continue;
        if (!sane(surfacePoint(screen, double(node.col) / cols, double(node.row) / rows))) return false;
    }
    return true;
}

}  // namespace pavexa
