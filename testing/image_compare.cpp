/*
 * Measures how far two renderings of a scene differ while allowing for anti-aliased edges.
 * edgeBand draws a mask of outlines and mesh seams, and compareImages ignores the masked pixels
 * when it looks for the worst difference. The mean still counts them.
 */
#include "testing/image_compare.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdlib>

#include "app/effect/render/render.h"
#include "app/effect/render/render_mesh.h"
#include "testing/reference_renderer.h"

namespace pavexa::test {

QImage edgeBand(const Scene& scene, int width, int height) {
    // With one alpha byte per pixel, a pixel belongs to the band as soon as a pen stroke covers it
    // even faintly, since its byte is then no longer 0.
    QImage band(width, height, QImage::Format_Alpha8);
    band.fill(0);
    QPainter painter(&band);
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform toOutput = QTransform::fromScale(width / scene.canvasW, height / scene.canvasH);
    // A 3-pixel pen reaches 1.5 px either side of the edge: every pixel the edge passes through
    // and its neighbours.
    const QPen outlinePen(Qt::black, 3), seamPen(Qt::black, 2);
    for (const ScreenConfig& screen : scene.screens) {
        if (!isDrawable(screen)) continue;
        painter.setPen(outlinePen);
        painter.drawPath(toOutput.map(polygon(boundary(screen))));
        if (drawsDirectly(screen) || drawsThroughPerspective(screen)) continue;
        // The reference composites neighbouring triangles through two anti-aliased clips, which
        // leaves faint hairlines of what lies beneath along every mesh edge.
        painter.setPen(seamPen);
        // The larger of the two scales counts when width and height are stretched differently.
        const double outputScale = std::max(width / scene.canvasW, height / scene.canvasH);
        for (const MeshTriangle& cell : meshTriangles(screen, pictureSize(screen), outputScale))
            painter.drawPolygon(toOutput.map(QPolygonF({cell.target[0], cell.target[1], cell.target[2]})));
    }
    return band;
}

// The rows are read as raw 32-bit pixels over a's size, so both images need such a format, and b
// and band must be at least as large as a.
ImageDifference compareImages(const QImage& a, const QImage& b, const QImage& band) {
    ImageDifference result;
    qint64 total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        const uchar* edges = band.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = lineA[x], q = lineB[x];
            const int channels[4] = {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                     std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))};
            total += channels[0] + channels[1] + channels[2] + channels[3];
            const int worst = *std::max_element(channels, channels + 4);
            // The strict comparison keeps the first of several equally bad pixels, counted row by
            // row from the top.
            if (!edges[x] && worst > result.worstOffEdges) {
                result.worstOffEdges = worst;
                result.worstAt = QPoint(x, y);
            }
        }
    }
    // The sum covers four channels per pixel: a total of 16 over a 2 × 1 image gives 16 / 8 = 2.
    result.meanChannel = double(total) / (4.0 * a.width() * a.height());
    return result;
}

}  // namespace pavexa::test
