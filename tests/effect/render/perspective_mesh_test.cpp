// How finely the mesh follows a perspective screen: within half an output pixel of the exact map,
// with no more cells than the corners and the output size need.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "app/effect/render/render.h"
#include "app/effect/render/render_mesh.h"
#include "testing/case_names.h"

namespace pavexa {
namespace {

// The largest distance, in output pixels, between the triangles' affine maps and the exact
// surface, sampled at points spread over every triangle (edges and corners included).
double meshError(const ScreenConfig& screen, const QList<MeshTriangle>& mesh, double outputScale) {
    const QSize picture = pictureSize(screen);
    double worst = 0;
    constexpr int kSteps = 6;
    for (const MeshTriangle& cell : mesh) {
        for (int i = 0; i <= kSteps; ++i) {
            for (int j = 0; i + j <= kSteps; ++j) {
                const double b1 = double(i) / kSteps, b2 = double(j) / kSteps, b0 = 1 - b1 - b2;
                const QPointF source = b0 * cell.source[0] + b1 * cell.source[1] + b2 * cell.source[2];
                const QPointF mesh = b0 * cell.target[0] + b1 * cell.target[1] + b2 * cell.target[2];
                const QPointF exact =
                    surfacePoint(screen, source.x() / picture.width(), source.y() / picture.height());
                worst = std::max(worst, std::hypot(mesh.x() - exact.x(), mesh.y() - exact.y()) * outputScale);
            }
        }
    }
    return worst;
}

double meshError(const ScreenConfig& screen, double outputScale) {
    return meshError(screen, meshTriangles(screen, pictureSize(screen), outputScale), outputScale);
}

// The screen's surface in n × m equal cells, as a mesh of a flat screen would cut it.
QList<MeshTriangle> equalCells(const ScreenConfig& screen, int n, int m) {
    const QSize picture = pictureSize(screen);
    QList<MeshTriangle> mesh;
    for (int j = 0; j < m; ++j) {
        for (int k = 0; k < n; ++k) {
            QPointF s[4], d[4];
            const int corners[4][2] = {{k, j}, {k + 1, j}, {k + 1, j + 1}, {k, j + 1}};
            for (int i = 0; i < 4; ++i) {
                const double u = double(corners[i][0]) / n, v = double(corners[i][1]) / m;
                s[i] = QPointF(u * picture.width(), v * picture.height());
                d[i] = surfacePoint(screen, u, v);
            }
            mesh.append(MeshTriangle{{s[0], s[1], s[2]}, {d[0], d[1], d[2]}});
            mesh.append(MeshTriangle{{s[0], s[2], s[3]}, {d[0], d[2], d[3]}});
        }
    }
    return mesh;
}

// A perspective screen on a canvas: its box and corners, and the canvas's long side.
struct PerspectiveCase {
    const char* name;
    double sw, sh;
    std::array<QPointF, 4> corners;
    double rotation = 0;
    double canvasLongSide = 1920;
};

void PrintTo(const PerspectiveCase& c, std::ostream* out) {
    *out << c.name;
}

ScreenConfig screenOf(const PerspectiveCase& c) {
    ScreenConfig screen = ScreenConfig::create(1);
    screen.shape = ScreenShape::Perspective;
    screen.x = 40;
    screen.y = 30;
    screen.sw = c.sw;
    screen.sh = c.sh;
    screen.corners = c.corners;
    screen.rotation = c.rotation;
    return screen;
}

class PerspectiveMesh : public testing::TestWithParam<PerspectiveCase> {};

// Exported with a long side of 3840 px, the mesh stays within half a pixel of the exact map.
TEST_P(PerspectiveMesh, WithinHalfPixelAt3840) {
    const ScreenConfig screen = screenOf(GetParam());
    const double scale = 3840 / GetParam().canvasLongSide;
    const QSize cells = meshCells(screen, scale);
    EXPECT_LE(meshError(screen, scale), kPerspectiveMeshError) << cells.width() << " × " << cells.height();
    // The flat screens' 16 × 4 cells stray much further: the perspective needs its finer mesh.
    EXPECT_GT(meshError(screen, equalCells(screen, 16, 4), scale), 4 * kPerspectiveMeshError);
}

// The preview, a quarter of the export's scale, needs fewer cells; never fewer than a flat mesh's.
TEST_P(PerspectiveMesh, FewerCellsForThePreview) {
    const ScreenConfig screen = screenOf(GetParam());
    const double scale = 3840 / GetParam().canvasLongSide;
    const QSize exported = meshCells(screen, scale);
    const QSize preview = meshCells(screen, scale / 4);
    EXPECT_LT(preview.width() * preview.height(), exported.width() * exported.height());
    EXPECT_GE(preview.width(), 16);
    EXPECT_GE(preview.height(), 4);
    EXPECT_LE(meshError(screen, scale / 4), kPerspectiveMeshError);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, PerspectiveMesh,
    testing::Values(
        // The right edge half as tall as the left, as a wall seen from its left end.
        PerspectiveCase{"right edge half",
                        1050,
                        340,
                        {QPointF(0, 0), QPointF(0, 0.25), QPointF(0, -0.25), QPointF(0, 0)}},
        PerspectiveCase{"right edge tenth",
                        1050,
                        340,
                        {QPointF(0, 0), QPointF(-0.3, 0.45), QPointF(-0.3, -0.45), QPointF(0, 0)}},
        // Seen from below and to the left, every corner moved.
        PerspectiveCase{"oblique",
                        1500,
                        800,
                        {QPointF(0.1, 0.05), QPointF(-0.15, 0.2), QPointF(0, -0.1), QPointF(0, 0)},
                        -12},
        PerspectiveCase{"top edge third",
                        900,
                        700,
                        {QPointF(0.33, 0), QPointF(-0.33, 0), QPointF(0, 0), QPointF(0, 0)},
                        90},
        // A large screen filling a 3840 px canvas, exported at its own size.
        PerspectiveCase{"large",
                        3400,
                        1600,
                        {QPointF(0, 0.1), QPointF(0, 0.3), QPointF(0, -0.2), QPointF(0, 0)},
                        0,
                        3840},
        // The far corner close to the line of its neighbours, where the map runs to infinity: the
        // content there shrinks seventeen times as much as at the opposite corner.
        PerspectiveCase{"near the limit",
                        1050,
                        340,
                        {QPointF(0, 0), QPointF(0, 0), QPointF(-0.47, -0.47), QPointF(0, 0)}}),
    test::ByName());

// A stronger perspective needs more cells than a milder one of the same box.
TEST(PerspectiveMeshCells, GrowWithThePerspective) {
    const PerspectiveCase mild{
        "", 1050, 340, {QPointF(0, 0), QPointF(0, 0.05), QPointF(0, -0.05), QPointF(0, 0)}};
    const PerspectiveCase strong{
        "", 1050, 340, {QPointF(0, 0), QPointF(0, 0.3), QPointF(0, -0.3), QPointF(0, 0)}};
    const QSize few = meshCells(screenOf(mild), 2), many = meshCells(screenOf(strong), 2);
    EXPECT_LT(few.width() * few.height(), many.width() * many.height());
}

// Grid counts still set the least number of cells, and degenerate corners give the plain mesh.
TEST(PerspectiveMeshCells, GridAndFallback) {
    ScreenConfig screen =
        screenOf({"", 1050, 340, {QPointF(0, 0), QPointF(0, 0.05), QPointF(0, -0.05), QPointF(0, 0)}});
    screen.cols = 40;
    screen.rows = 30;
    const QSize cells = meshCells(screen, 0.5);
    EXPECT_GE(cells.width(), 120);
    EXPECT_GE(cells.height(), 60);

    ScreenConfig crossed =
        screenOf({"", 1050, 340, {QPointF(0, 0), QPointF(0, 1), QPointF(0, -1), QPointF(0, 0)}});
    EXPECT_EQ(meshCells(crossed, 2), QSize(16, 4));
}

// With no corner moved and no grid offset the perspective is the flat placement and draws its
// picture straight into the box; any offset sends it through the mesh.
TEST(PerspectiveMeshCells, DirectWithoutOffsets) {
    ScreenConfig screen = screenOf({"", 1050, 340, {}});
    EXPECT_TRUE(drawsDirectly(screen));
    screen.gridOffsets.insert(GridNode{1, 1}, QPointF(0, 0.01));
    EXPECT_FALSE(drawsDirectly(screen));
    screen.gridOffsets.clear();
    screen.corners[3] = QPointF(0.01, 0);
    EXPECT_FALSE(drawsDirectly(screen));
}

// Every mesh line lies inside the content, in order, from edge to edge.
TEST(PerspectiveMeshCells, LinesInOrder) {
    const ScreenConfig screen =
        screenOf({"", 1050, 340, {QPointF(0.1, 0.05), QPointF(-0.15, 0.2), QPointF(0, -0.1), QPointF(0, 0)}});
    const MeshLines lines = meshLines(screen, 2);
    for (const QList<double>& positions : {lines.us, lines.vs}) {
        ASSERT_GE(positions.size(), 2);
        EXPECT_EQ(positions.first(), 0);
        EXPECT_EQ(positions.last(), 1);
        for (qsizetype i = 1; i < positions.size(); ++i)
            EXPECT_LT(positions[i - 1], positions[i]) << i;
    }
}

}  // namespace
}  // namespace pavexa
