// A 4:2:0 preview frame of 888 × 500 (the size of a 10-second 1080p clip's preview) turned into
// pixels as it is drawn, through PreviewFrame::toImage, against a plain per-pixel loop of the same
// fixed-point BT.601 matrix. The last line reads
//   preview_frame vector_ms=<median> plain_ms=<median> speedup=<plain/vector>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/effect/scene/preview_frame.h"

namespace pavexa {
namespace {

// Reads the planes back to back: w * h luma bytes, then two quarter-size chroma planes. At 888 ×
// 500, u starts at byte 444000 and v at 555000. Width and height must be even, since w / 2 and h /
// 2 round down.
QImage plainConversion(QSize size, const QByteArray& planes) {
    const int w = size.width(), h = size.height();
    QImage image(size, QImage::Format_RGB32);
    const auto* y = reinterpret_cast<const uchar*>(planes.constData());
    const uchar* u = y + qsizetype(w) * h;
    const uchar* v = u + qsizetype(w / 2) * (h / 2);
    const auto clamped = [](int value) { return std::clamp(value, 0, 255); };
    for (int row = 0; row < h; ++row) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        const uchar* yRow = y + qsizetype(row) * w;
        const uchar* uRow = u + qsizetype(row / 2) * (w / 2);
        const uchar* vRow = v + qsizetype(row / 2) * (w / 2);
        for (int x = 0; x < w; ++x) {
            // Coefficients are scaled by 256; the 128 rounds the later shift by 8. With neutral
            // chroma, luma 16 gives 128 >> 8 = 0 and luma 235 gives 65390 >> 8 = 255.
            const int c = 298 * (yRow[x] - 16) + 128;
            const int d = uRow[x / 2] - 128;
            const int e = vRow[x / 2] - 128;
            // qRgb keeps only the low 8 bits of a channel, so an unclamped 256 would wrap to 0.
            out[x] = qRgb(clamped((c + 409 * e) >> 8), clamped((c - 100 * d - 208 * e) >> 8),
                          clamped((c + 516 * d) >> 8));
        }
    }
    return image;
}

double medianMs(const std::function<QImage()>& convert) {
    std::vector<double> times;
    qint64 keep = 0;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Summing a pixel uses each result, so the conversion cannot be optimised away. The
        // temporary image is freed before the clock is read.
        keep += convert().pixel(1, 1);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Only the middle element needs its sorted place: index 100 of 200, the upper of the two
    // middle times.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    if (keep == 42) std::puts("");
    return times[times.size() / 2];
}

}  // namespace
}  // namespace pavexa

int main(int argc, char** argv) {
    using namespace pavexa;
    // Must precede the QGuiApplication, which picks its platform plugin on construction; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QSize size(888, 500);
    QByteArray planes(PreviewFrame::i420Bytes(size), Qt::Uninitialized);
    // Bytes run 0, 138, 25, 163 and so on, never above 250.
    for (qsizetype i = 0; i < planes.size(); ++i)
        planes[i] = char((i * 7919) % 251);
    const PreviewFrame frame = PreviewFrame::fromI420(size, planes);
    const double vector = medianMs([&] { return frame.toImage(); });
    const double plain = medianMs([&] { return plainConversion(size, planes); });
    std::printf("preview_frame vector_ms=%.3f plain_ms=%.3f speedup=%.1f\n", vector, plain, plain / vector);
    return 0;
}
