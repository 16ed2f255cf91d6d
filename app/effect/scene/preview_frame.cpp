#include "app/effect/scene/preview_frame.h"

#include <algorithm>

namespace pavexa {

namespace {

inline int clamped(int value) {
    return std::clamp(value, 0, 255);
}

}  // namespace

qsizetype PreviewFrame::i420Bytes(QSize size) {
    const qsizetype pixels = qsizetype(size.width()) * size.height();
    return pixels + 2 * (pixels / 4);
}

PreviewFrame PreviewFrame::fromI420(QSize size, QByteArray planes) {
    PreviewFrame frame;
    if (size.isEmpty() || size.width() % 2 || size.height() % 2 || planes.size() != i420Bytes(size))
        return frame;
    frame.size_ = size;
    frame.planes_ = std::move(planes);
    return frame;
}

QImage PreviewFrame::toImage() const {
    if (planes_.isEmpty()) return image_;
    const int w = size_.width(), h = size_.height();
    QImage image(size_, QImage::Format_RGB32);
    if (image.isNull()) return image;
    const auto* y = reinterpret_cast<const uchar*>(planes_.constData());
    const uchar* u = y + qsizetype(w) * h;
    const uchar* v = u + qsizetype(w / 2) * (h / 2);
    // Fixed point with 8 fraction bits of the BT.601 limited-range matrix.
    for (int row = 0; row < h; ++row) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        const uchar* yRow = y + qsizetype(row) * w;
        const uchar* uRow = u + qsizetype(row / 2) * (w / 2);
        const uchar* vRow = v + qsizetype(row / 2) * (w / 2);
        for (int x = 0; x < w; ++x) {
            const int c = 298 * (yRow[x] - 16) + 128;
            const int d = uRow[x / 2] - 128;
            const int e = vRow[x / 2] - 128;
            out[x] = qRgb(clamped((c + 409 * e) >> 8), clamped((c - 100 * d - 208 * e) >> 8),
                          clamped((c + 516 * d) >> 8));
        }
    }
    return image;
}

}  // namespace pavexa
