// Renders the stress scene 60 times (t = i/30) into a 1920 × 1080 image with the fast path and
// with the literal reference renderer, on one core, and prints the median time per frame of
// each. The last line reads
//   render_scene fast_ms=<median> reference_ms=<median> speedup=<ratio>
// Before it, a line with the median of the fast path when every screen's content changes every
// frame, one with a foreground (a tree and a pole, about a fifth of the photo) in front of the screens, one
// with the night view (ambient level 0.3, every screen glowing), two with every screen in its LED look (an
// LED 5 output pixels across, seen from close enough for full dots), and one with the whole mockup (every
// screen in perspective, in its LED look, at ambient 0.3), each against the plain fast path:
//   night ambient=0.3 fast_ms=<median> plain_ms=<median> ratio=<night over plain> worst_ms=<max>
//   led_look fast_ms=<median> plain_ms=<median> ratio=<LED over plain>
//   led_look_changing fast_ms=<median> plain_ms=<median> ratio=<LED over plain>
//   mockup fast_ms=<median> plain_ms=<median> ratio=<mockup over plain> worst_ms=<max>
//   foreground covered=<share of the photo> fast_ms=<median> plain_ms=<median> ratio=<masked over plain>
//   worst_ms=<max>
// Usage: bench_render_scene [frames [fast|foreground]]   (default 60 frames; "fast" measures the
// fast path on the stress scene alone, "foreground" the same with the tree and the pole in front,
// for profiling)

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/core/fonts.h"
#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"
#include "app/effect/scene/mask_painting.h"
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

// Milliseconds per frame of `shown` and of `plain`, their frames taken in turn so that both meet
// the same load on a shared machine.
template <typename Shown, typename Plain>
std::pair<std::vector<double>, std::vector<double>> timeInTurn(int frames, Shown&& shown, Plain&& plain) {
    std::pair<std::vector<double>, std::vector<double>> times;
    for (int i = 0; i < frames; ++i) {
        double start = bench::processMs();
        shown(i / 30.0);
        times.first.push_back(bench::processMs() - start);
        start = bench::processMs();
        plain(i / 30.0);
        times.second.push_back(bench::processMs() - start);
    }
    return times;
}

// The line of a variant against the plain fast path: medians, their ratio and the worst frame.
void printAgainstPlain(const char* name, const std::pair<std::vector<double>, std::vector<double>>& times) {
    const double shown = bench::median(times.first), plain = bench::median(times.second);
    std::printf("%s fast_ms=%.2f plain_ms=%.2f ratio=%.2f worst_ms=%.2f\n", name, shown, plain, shown / plain,
                bench::worst(times.first));
}

// A tree crown and a pole painted on the photo, about a fifth of it, over several screens.
ForegroundMask treeAndPole(QSize photo) {
    ForegroundMask mask(photo);
    QPolygonF crown;
    for (int i = 0; i < 64; ++i) {
        const double angle = i * 2 * M_PI / 64;
        const double wobble = 1 + 0.08 * std::sin(7 * angle);
        crown << QPointF(photo.width() * 0.3 + 700 * wobble * std::cos(angle),
                         photo.height() * 0.45 + 900 * wobble * std::sin(angle));
    }
    fillMaskPolygon(mask, crown);
    paintStroke(mask, QPointF(photo.width() * 0.7, 0), QPointF(photo.width() * 0.7, photo.height()),
                {160, 0.6, false});
    return mask;
}

double coveredShare(const ForegroundMask& mask) {
    double sum = 0;
    for (int y = 0; y < mask.size().height(); ++y)
        for (int x = 0; x < mask.size().width(); ++x)
            sum += mask.at(x, y);
    return sum / 255 / (double(mask.size().width()) * mask.size().height());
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
    const QByteArray alone = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    Scene masked = scene;
    masked.foregroundMask = treeAndPole(resources.value(*scene.backgroundId).image.size());
    const std::vector<double> fast = timeFrames(frames, [&](double t) {
        QPainter painter(&target);
        renderScene(painter, alone == "foreground" ? masked : scene, resources, t, target.width(),
                    target.height(), &cache);
    });
    if (!alone.isEmpty()) {
        std::printf("render_scene %s_ms=%.2f\n", alone.constData(), bench::median(fast));
        return 0;
    }
    // A scene against the plain stress scene, each with its own cache, frames in turn.
    const auto againstPlain = [&](const Scene& shown) {
        RenderCache shownCache, plainCache;
        return timeInTurn(
            frames,
            [&](double t) {
                QPainter painter(&target);
                renderScene(painter, shown, resources, t, target.width(), target.height(), &shownCache);
            },
            [&](double t) {
                QPainter painter(&target);
                renderScene(painter, scene, resources, t, target.width(), target.height(), &plainCache);
            });
    };
    // The night view of the same scene: the background darkened and every screen glowing, the
    // scrolling texts' glow remade every frame.
    Scene night = scene;
    night.ambient = 0.3;
    printAgainstPlain("night ambient=0.3", againstPlain(night));
    // What stands in front of the screens drawn over them again every frame.
    const std::string foreground =
        "foreground covered=" + std::to_string(std::lround(coveredShare(masked.foregroundMask) * 100)) + "%";
    printAgainstPlain(foreground.c_str(), againstPlain(masked));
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

    // Every screen as a real screen of 5 × 5 output pixels per LED, seen from 2 m at a 10 mm pitch.
    auto inLedLook = [](Scene led) {
        for (ScreenConfig& screen : led.screens) {
            screen.ledLook = true;
            screen.ledW = int(std::lround(screen.sw / 5));
            screen.ledH = int(std::lround(screen.sh / 5));
            screen.pitchMm = 10;
            screen.viewingDistance = 2;
        }
        return led;
    };
    const Scene ledScene = inLedLook(scene);
    RenderCache ledCache;
    const std::vector<double> led = timeFrames(frames, [&](double t) {
        QPainter painter(&target);
        renderScene(painter, ledScene, resources, t, target.width(), target.height(), &ledCache);
    });
    std::printf("led_look fast_ms=%.2f plain_ms=%.2f ratio=%.2f\n", bench::median(led), bench::median(fast),
                bench::median(led) / bench::median(fast));
    Scene ledChanging = inLedLook(scene);
    RenderCache ledChangingCache;
    const std::vector<double> ledAnimated = timeFrames(frames, [&](double t) {
        for (ScreenConfig& screen : ledChanging.screens)
            screen.backgroundColor = QColor(5, 5, 5 + int(std::lround(t * 30)) % 2);
        QPainter painter(&target);
        renderScene(painter, ledChanging, resources, t, target.width(), target.height(), &ledChangingCache);
    });
    std::printf("led_look_changing fast_ms=%.2f plain_ms=%.2f ratio=%.2f\n", bench::median(ledAnimated),
                bench::median(animated), bench::median(ledAnimated) / bench::median(animated));

    // The whole mockup: every screen in perspective (its right edge a fifth shorter, as seen from
    // the left), in its LED look, at night.
    Scene mockup = inLedLook(scene);
    mockup.ambient = 0.3;
    for (ScreenConfig& screen : mockup.screens) {
        screen.shape = ScreenShape::Perspective;
        screen.corners = {QPointF(0, 0), QPointF(0, 0.1), QPointF(0, -0.1), QPointF(0, 0)};
    }
    printAgainstPlain("mockup", againstPlain(mockup));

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
