// Repaints the effect editor's canvas at 1920 × 1080 (view scale 1) while a corner of the
// curved screen of the stress scene is dragged, one pointer move per frame, on one core. The
// peer is the scene renderer alone drawing the same frames into an image: the ratio shows what
// the canvas adds (overlay, handles, copying the frame to the widget, event handling).
// The last line reads
//   effect_canvas canvas_median_ms=<m> canvas_worst_ms=<w> render_median_ms=<m> render_worst_ms=<w> ratio=<r>
// Usage: bench_effect_canvas [frames [picture.png]]   (default 120 frames; with a file name, the
// canvas is also saved after the run with the control grid of the dragged screen shown)

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/core/fonts.h"
#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"
#include "testing/stress_canvas.h"

namespace pavexa {
namespace {

// The pointer's path: a slow circle of 40 px around the corner, so every frame moves it.
QPointF pathPoint(QPointF centre, int frame) {
    const double angle = frame * 0.15;
    return centre + QPointF(40 * std::cos(angle), 40 * std::sin(angle));
}

}  // namespace
}  // namespace pavexa

int main(int argc, char** argv) {
    using namespace pavexa;
    bench::prepareCanvasProcess();
    QApplication app(argc, argv);
    registerBundledFonts();
    const int frames = bench::framesArgument(argc, argv, 120);

    bench::StressCanvas stress;
    EditorState& state = stress.state;
    SceneCanvas& box = stress.box;
    state.selectedId = state.scene().screens.first().id;  // the curved screen
    state.syncControls();

    const QPointF corner = state.computeHandles()[2].point;
    test::sendMouse(box, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    const ScreenConfig base = state.scene().screens.first();
    std::vector<double> canvas;
    for (int i = 0; i < frames; ++i) {
        const double start = bench::processMs();
        test::sendMouse(box, QEvent::MouseMove, pathPoint(corner, i), Qt::NoButton, Qt::LeftButton);
        box.repaint();
        canvas.push_back(bench::processMs() - start);
    }
    test::sendMouse(box, QEvent::MouseButtonRelease, pathPoint(corner, frames - 1), Qt::LeftButton,
                    Qt::NoButton);

    // The renderer alone, the same corner moved along the same path.
    Scene scene = state.scene().copy();
    scene.screens.first() = base;
    const ScreenConfig& moved = scene.screens.first();
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    RenderCache cache;
    {
        QPainter painter(&target);
        renderScene(painter, scene, state.resources, state.previewTime, 1920, 1080, &cache);
    }
    std::vector<double> render;
    for (int i = 0; i < frames; ++i) {
        const double start = bench::processMs();
        const QPointF delta = pathPoint(corner, i) - corner;
        scene.screens.first().corners[2] = base.corners[2] + localDelta(base, delta.x(), delta.y());
        QPainter painter(&target);
        renderScene(painter, scene, state.resources, state.previewTime, 1920, 1080, &cache);
        render.push_back(bench::processMs() - start);
    }
    if (scene.screens.first().corners[2] != state.scene().screens.first().corners[2] || moved.id != base.id)
        std::fprintf(stderr, "the two runs ended on different corners\n");

    if (argc > 2) {
        state.gridEdit = true;
        state.repaint();
        box.grab().save(QString::fromLocal8Bit(argv[2]));
    }
    std::printf("frames=%d\n", frames);
    std::printf(
        "effect_canvas canvas_median_ms=%.2f canvas_worst_ms=%.2f render_median_ms=%.2f "
        "render_worst_ms=%.2f ratio=%.2f\n",
        bench::median(canvas), bench::worst(canvas), bench::median(render), bench::worst(render),
        bench::median(canvas) / bench::median(render));
    return 0;
}
