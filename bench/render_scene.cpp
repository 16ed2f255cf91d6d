// Renders the stress scene 60 times (t = i/30) into a 1920 × 1080 image with the fast path and
// with the literal reference renderer, on one core, and prints the median time per frame of
// each. The last line reads
//   render_scene fast_ms=<median> reference_ms=<median> speedup=<ratio>
// Before it, a line with the median of the fast path when every screen's content changes every
// frame. Usage: bench_render_scene [frames [fast]]   (default 60 frames; "fast" measures the fast
// path on the stress scene alone, for profiling)

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#ifdef __linux__
#include <sched.h>
#include <time.h>
#endif

#include "app/core/fonts.h"
#include "app/effect/render.h"
#include "app/effect/render_cache.h"
#include "tests/effect/render/reference_renderer.h"
#include "tests/effect/render/synthetic_pictures.h"

namespace pavexa {
namespace {

constexpr int kBackgroundId = 1;
constexpr int kPictureId = 2;

MediaResource picture(int id, QImage image) {
    MediaResource resource;
    resource.id = id;
    resource.kind = QStringLiteral("image");
    resource.image = std::move(image);
    return resource;
}

// Eight screens over a large photograph: every shape, an 8 × 4 control grid with moved nodes,
// every kind of content, shadows, wraps, brightness both ways, dimensions, free annotations.
Scene stressScene(ResourceTable& resources) {
    resources.insert(kBackgroundId, picture(kBackgroundId, test::syntheticPicture({4000, 3000}, 1, 160)));
    resources.insert(kPictureId, picture(kPictureId, test::syntheticPicture({1920, 1080}, 2, 60)));
    Scene scene;
    scene.backgroundId = kBackgroundId;
    scene.backgroundFit = QStringLiteral("cover");
    scene.backgroundZoom = 1.2;
    scene.backgroundBrightness = 0.9;
    scene.screens.clear();
    const QString shapes[] = {"curve", "fold", "cylinder", "free", "plane"};
    for (int n = 1; n <= 8; ++n) {
        ScreenConfig screen = ScreenConfig::create(n);
        const int i = n - 1;
        screen.shape = shapes[i % 5];
        if (screen.shape == QLatin1String("free"))
            screen.corners = {QPointF(0.05, -0.05), QPointF(-0.05, 0.05), QPointF(0.05, 0.05),
                              QPointF(-0.05, -0.05)};
        if (screen.shape == QLatin1String("plane")) screen.rotation = 15;
        screen.cols = 8;
        screen.rows = 4;
        screen.gridOffsets.insert(GridOffsets::key(3, 1), QPointF(0.02, -0.03));
        screen.gridOffsets.insert(GridOffsets::key(5, 2), QPointF(-0.02, 0.03));
        switch (i % 4) {
            case 0:
                screen.content = QStringLiteral("image");
                screen.mediaId = kPictureId;
                break;
            case 1:
                screen.content = QStringLiteral("text");
                screen.text = QStringLiteral("欢迎光临 LED 显示屏\n第二行滚动文字");
                screen.scroll = QStringLiteral("forward");
                break;
            case 2:
                screen.content = QStringLiteral("bars");
                break;
            default:
                screen.content = QStringLiteral("text");
                screen.followShape = false;
                break;
        }
        screen.shadow = true;
        screen.border = 12;
        screen.brightness = i % 2 == 0 ? 1.3 : 0.8;
        screen.showDimensions = true;
        scene.screens << screen;
    }
    for (int k = 0; k < 4; ++k) {
        scene.annotations << SceneAnnotation{
            QPointF(100 + 400 * k, 60 + 20 * k), QPointF(380 + 400 * k, 60 + 20 * k),
            QStringLiteral("%1 mm").arg(1000 * (k + 1)), QColor(0xff, 0x5f, 0x5f), 24};
    }
    return scene;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Processor time of the whole process in milliseconds: on a shared machine this is what one
// core spends on a frame, whatever else runs. Wall time where that is not available.
double processMs() {
#ifdef __linux__
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
#else
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.nsecsElapsed() / 1e6;
#endif
}

// Milliseconds per frame of `draw` over the frames.
template <typename Draw>
std::vector<double> timeFrames(int frames, Draw&& draw) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const double start = processMs();
        draw(i / 30.0);
        times.push_back(processMs() - start);
    }
    return times;
}

}  // namespace
}  // namespace pavexa

int main(int argc, char** argv) {
    using namespace pavexa;
#ifdef __linux__
    // One core for the whole process, so the painter's own helper threads share it too.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof(one), &one);
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerBundledFonts();
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 60;

    ResourceTable resources;
    const Scene scene = stressScene(resources);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    RenderCache cache;
    const bool fastOnly = argc > 2 && QByteArray(argv[2]) == "fast";
    const std::vector<double> fast = timeFrames(frames, [&](double t) {
        QPainter painter(&target);
        renderScene(painter, scene, resources, t, target.width(), target.height(), &cache);
    });
    if (fastOnly) {
        std::printf("render_scene fast_ms=%.2f\n", median(fast));
        return 0;
    }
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
    std::printf("every_screen_changing fast_ms=%.2f\n", median(animated));

    const std::vector<double> reference = timeFrames(frames, [&](double t) {
        QPainter painter(&target);
        test::renderSceneReference(painter, scene, resources, t, target.width(), target.height());
    });

    const double fastMs = median(fast), referenceMs = median(reference);
    std::printf("frames=%d fast_first_ms=%.2f fast_max_ms=%.2f reference_max_ms=%.1f\n", frames, fast.front(),
                *std::max_element(fast.begin(), fast.end()),
                *std::max_element(reference.begin(), reference.end()));
    std::printf("render_scene fast_ms=%.2f reference_ms=%.1f speedup=%.1f\n", fastMs, referenceMs,
                referenceMs / fastMs);
    return 0;
}
