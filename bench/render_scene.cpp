// Renders the stress scene 60 times (t = i/30) into a 1920 × 1080 image with the fast path and
// with the literal reference renderer, on one core, and prints the median time per frame of
// each. The last line reads
//   render_scene fast_ms=<median> reference_ms=<median> speedup=<ratio>
// Before it, a line with the median of the fast path when every screen's content changes every
// frame, and one with the night view (ambient level 0.3, every screen glowing) against the plain
// fast path. Usage: bench_render_scene [frames [fast]]   (default 60 frames; "fast" measures the fast
// path on the stress scene alone, for profiling)

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/core/fonts.h"
#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"
#include "testing/frame_timing.h"
#include "testing/reference_renderer.h"
#include "testing/stress_scene.h"

namespace pavexa {
namespace {

// Milliseconds per frame of `draw` over the frames.
template <typename Draw>
std::vector<double> timeFrames(int frames, Draw&& draw) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const double start = bench::processMs();
        draw(i / 30.0);
        times.push_back(bench::processMs() - start);
    }
    return times;
}

}  // namespace
}  // namespace pavexa

int main(int argc, char** argv) {
    using namespace pavexa;
    bench::pinToOneCore();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerBundledFonts();
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 60;

    ResourceTable resources;
    const Scene scene = bench::stressScene(resources);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    RenderCache cache;
    const bool fastOnly = argc > 2 && QByteArray(argv[2]) == "fast";
    const std::vector<double> fast = timeFrames(frames, [&](double t) {
        QPainter painter(&target);
        renderScene(painter, scene, resources, t, target.width(), target.height(), &cache);
    });
    if (fastOnly) {
        std::printf("render_scene fast_ms=%.2f\n", bench::median(fast));
        return 0;
    }
    // The night view of the same scene: the background darkened and every screen glowing, the
    // scrolling texts' glow remade every frame.
    Scene night = scene;
    night.ambient = 0.3;
    RenderCache nightCache;
    const std::vector<double> glowing = timeFrames(frames, [&](double t) {
        QPainter painter(&target);
        renderScene(painter, night, resources, t, target.width(), target.height(), &nightCache);
    });
    std::printf("night ambient=0.3 fast_ms=%.2f plain_ms=%.2f ratio=%.2f worst_ms=%.2f\n",
                bench::median(glowing), bench::median(fast), bench::median(glowing) / bench::median(fast),
                bench::worst(glowing));
    // The same with every screen's content changing every frame (as with eight videos playing):
    // no screen can be reused whole, each is mapped anew.
    Scene changing = scene;
    RenderCache changingCache;
    const std::vector<double> animated = timeFrames(frames, [&](double t) {
        for (ScreenConfig& screen : changing.screens)
            screen.backgroundColor = QColor(5, 5, 5 + int(std::lround(t * 30)) % 2);
        QPainter painter(&target);
        renderScene(painter, changing, resources, t, target.width(), target.height(), &changingCache);
    });
    std::printf("every_screen_changing fast_ms=%.2f\n", bench::median(animated));

    const std::vector<double> reference = timeFrames(frames, [&](double t) {
        QPainter painter(&target);
        test::renderSceneReference(painter, scene, resources, t, target.width(), target.height());
    });

    const double fastMs = bench::median(fast), referenceMs = bench::median(reference);
    std::printf("frames=%d fast_first_ms=%.2f fast_max_ms=%.2f reference_max_ms=%.1f\n", frames, fast.front(),
                *std::max_element(fast.begin(), fast.end()),
                *std::max_element(reference.begin(), reference.end()));
    std::printf("render_scene fast_ms=%.2f reference_ms=%.1f speedup=%.1f\n", fastMs, referenceMs,
                referenceMs / fastMs);
    return 0;
}
