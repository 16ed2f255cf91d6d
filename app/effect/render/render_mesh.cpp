#include "app/effect/render/render_mesh.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace pavexa {

bool drawsDirectly(const ScreenConfig& screen) {
    if (screen.shape != ScreenShape::Plane && screen.shape != ScreenShape::Free) return false;
    const bool flatCorners =
        std::all_of(screen.corners.begin(), screen.corners.end(),
                    [](const QPointF& corner) { return corner.x() == 0 && corner.y() == 0; });
    return flatCorners && screen.gridOffsets.isEmpty();
}

QSize meshCells(const ScreenConfig& screen) {
    const int cols = std::min(gridCols(screen), 64), rows = std::min(gridRows(screen), 64);
    return {std::max(3 * cols, 16), std::max(2 * rows, 4)};
}

QList<MeshTriangle> meshTriangles(const ScreenConfig& screen, QSize picture) {
    const QSize cells = meshCells(screen);
    const int n = cells.width(), m = cells.height();
    // Every cell corner is a node shared with its neighbours; computing each node once gives
    // neighbouring triangles bit-identical shared vertices.
    QList<QPointF> nodes;
    nodes.reserve((n + 1) * (m + 1));
    for (int j = 0; j <= m; ++j)
        for (int k = 0; k <= n; ++k)
            nodes.append(surfacePoint(screen, double(k) / n, double(j) / m));
    auto node = [&](int k, int j) { return nodes[j * (n + 1) + k]; };
    auto source = [&](int k, int j) {
        return QPointF(double(k) / n * picture.width(), double(j) / m * picture.height());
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
