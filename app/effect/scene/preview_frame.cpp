/*
 * Takes in raw I420 frames, checking their length once on entry, and turns them into RGB on
 * demand; that check is what lets the conversion derive its plane pointers from the size alone.
 */
#include "app/effect/scene/preview_frame.h"

#include <libyuv/convert_argb.h>

#include <utility>

namespace pavexa {

qsizetype PreviewFrame::i420Bytes(QSize size) {
    // Widened before multiplying, so the product is not computed in int; 4×2 gives 8 + 2 · 2 = 12
    // bytes.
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
    const auto* y = reinterpret_cast<const uint8_t*>(planes_.constData());
    const uint8_t* u = y + qsizetype(w) * h;
    const uint8_t* v = u + qsizetype(w / 2) * (h / 2);
    // BT.601 limited range, as ffmpeg writes it; libyuv's ARGB is Qt's RGB32 in memory.
    libyuv::I420ToARGB(y, w, u, w / 2, v, w / 2, image.bits(), int(image.bytesPerLine()), w, h);
    return image;
}

}  // namespace pavexa
