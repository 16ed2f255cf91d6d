// Paints a foreground stroke on the 4000 × 3000 photo of the stress scene through the effect
// editor's canvas at 1920 × 1080 (view scale 1), one pointer move per frame and the paint it asks
// for, as the event loop does it, on one core. The peer is the same canvas as the pointer only
// hovers along the same path with the brush chosen, frames in turn. A stroke must update the
// canvas within one frame at 60 Hz (16.7 ms), the worst frame included. The last line reads
//   mask_stroke stroke_median_ms=<m> stroke_worst_ms=<w> hover_median_ms=<m> hover_worst_ms=<w> ratio=<r>
// Usage: bench_mask_stroke [frames [picture.png]]   (default 120 frames; with a file name, the
// canvas is saved after the run)

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/core/fonts.h"
#include "testing/stress_canvas.h"

namespace pavexa {
namespace {

// A fast zigzag back and forth across the canvas, over the screens: about 60 canvas pixels (over
// 100 photo pixels) per move, 3600 px a second at 60 Hz.
QPointF pathPoint(int frame) {
    const double along = std::fmod(frame * 60.0, 3400);
    return {100 + (along < 1700 ? along : 3400 - along), 540 + 380 * std::sin(frame * 0.21)};
}

// A pointer event and the paint it asks for, as the event loop delivers them.
void moveAndPaint(SceneCanvas& box, QPointF position, Qt::MouseButtons buttons) {
    test::sendMouse(box, QEvent::MouseMove, position, Qt::NoButton, buttons);
    QApplication::processEvents();
}

}  // namespace
}  // namespace pavexa

int main(int argc, char** argv) {
    using namespace pavexa;
    bench::prepareCanvasProcess();
    QApplication app(argc, argv);
    registerBundledFonts();
    const int frames = bench::framesArgument(argc, argv, 120);

    bench::StressCanvas stroking, hovering;
    for (bench::StressCanvas* canvas : {&stroking, &hovering}) {
        canvas->state.maskTool.setMode(MaskMode::Brush);
        canvas->state.maskTool.setBrushSize(120);
        canvas->state.maskTool.setHardness(0.6);
        moveAndPaint(canvas->box, pathPoint(0), Qt::NoButton);
    }
    SceneCanvas &strokeBox = stroking.box, &hoverBox = hovering.box;

    test::sendMouse(strokeBox, QEvent::MouseButtonPress, pathPoint(0), Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    std::vector<double> stroke, hover;
    for (int i = 1; i <= frames; ++i) {
        double start = bench::processMs();
        moveAndPaint(strokeBox, pathPoint(i), Qt::LeftButton);
        stroke.push_back(bench::processMs() - start);
        start = bench::processMs();
        moveAndPaint(hoverBox, pathPoint(i), Qt::NoButton);
        hover.push_back(bench::processMs() - start);
    }
    test::sendMouse(strokeBox, QEvent::MouseButtonRelease, pathPoint(frames), Qt::LeftButton, Qt::NoButton);
    if (stroking.state.document().undoCount() != 1) std::fprintf(stderr, "the stroke was not one step\n");

    if (argc > 2) strokeBox.grab().save(QString::fromLocal8Bit(argv[2]));
    const auto worstAt = std::max_element(stroke.begin(), stroke.end()) - stroke.begin();
    // The first frame of a stroke starts the mask's coverage for the renderer; the others redraw only tiles.
    const double worstLater =
        frames > 1 ? *std::max_element(stroke.begin() + 1, stroke.end()) : stroke.front();
    std::printf(
        "frames=%d photo=4000x3000 brush=120 worst_frame=%d first_ms=%.2f worst_after_first_ms=%.2f\n",
        frames, int(worstAt) + 1, stroke.front(), worstLater);
    std::printf(
        "mask_stroke stroke_median_ms=%.2f stroke_worst_ms=%.2f hover_median_ms=%.2f hover_worst_ms=%.2f "
        "ratio=%.2f\n",
        bench::median(stroke), bench::worst(stroke), bench::median(hover), bench::worst(hover),
        bench::median(stroke) / bench::median(hover));
    return 0;
}
