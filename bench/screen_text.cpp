// Draws a two-line scrolling ticker into a 1050 × 340 content picture 60 times (t = i/30), once
// through drawScreenText (cached sprites, out-of-view copies skipped) and once the literal way,
// laying out and filling every piece of every copy directly, and prints the median time per
// frame of each. The last line reads
//   screen_text sprite_ms=<median> direct_ms=<median> speedup=<ratio>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/core/fonts.h"
#include "app/effect/scene/text_layout.h"

namespace pavexa {
namespace {

// Every copy of every run laid out at its size and filled by the painter, as drawText would
// without its cache.
void drawDirectly(QPainter& painter, const ScreenConfig& screen, const QRectF& area, double t) {
    const auto layout = layoutScreenText(screen, area, area.height(), t);
    if (!layout) return;
    painter.save();
    painter.setTransform(layout->transform(), true);
    painter.setPen(screen.textColor);
    for (const int k : layout->copies) {
        for (const Run& run : layout->runs) {
            QTextLayout line(run.text, screenTextFont(200));
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            option.setUseDesignMetrics(true);
            line.setTextOption(option);
            line.beginLayout();
            line.createLine().setLineWidth(2e7);
            line.endLayout();
            painter.save();
            painter.translate(run.x + layout->shift + k * layout->period, run.baseline - layout->ascent);
            painter.scale(layout->fontSize / 200, layout->fontSize / 200);
            line.draw(&painter, QPointF(0, 0));
            painter.restore();
        }
    }
    painter.restore();
}

double medianMs(int frames, const std::function<void(QPainter&, double)>& draw) {
    QImage image(1050, 340, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        image.fill(Qt::black);
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&image);
        draw(painter, i / 30.0);
        painter.end();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace
}  // namespace pavexa

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    pavexa::registerBundledFonts();
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 60;

    pavexa::ScreenConfig screen = pavexa::ScreenConfig::create(1);
    screen.text = QStringLiteral("欢迎光临 LED 显示屏\n第二行文字 2024");
    screen.scroll = pavexa::TextScroll::Forward;
    const QRectF area(0, 0, 1050, 340);

    const double sprite = pavexa::medianMs(frames, [&](QPainter& painter, double t) {
        pavexa::drawScreenText(painter, screen, area, area.height(), t);
    });
    const double direct = pavexa::medianMs(
        frames, [&](QPainter& painter, double t) { pavexa::drawDirectly(painter, screen, area, t); });
    std::printf("screen_text sprite_ms=%.3f direct_ms=%.3f speedup=%.1f\n", sprite, direct, direct / sprite);
    return 0;
}
