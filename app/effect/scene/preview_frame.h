#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace pavexa {

// One preview frame of a video: either a decoded picture, or the 8-bit Y, U and V planes (4:2:0,
// one after another) that ffmpeg decodes to, 1.5 bytes a pixel instead of three or four, which
// is what lets several long videos stay in memory at once. Converted to RGB only when drawn.
class PreviewFrame {
  public:
    PreviewFrame() = default;
    // Implicit: a decoded picture is a preview frame as it is.
    PreviewFrame(QImage image) : image_(std::move(image)) {}  // NOLINT(google-explicit-constructor)
    // `planes` holds width·height bytes of Y, then a quarter of that each of U and V; the size is
    // even on both sides. A wrong length gives a null frame.
    static PreviewFrame fromI420(QSize size, QByteArray planes);
    // Bytes one I420 frame of that size takes.
    static qsizetype i420Bytes(QSize size);

    bool isNull() const { return image_.isNull() && planes_.isEmpty(); }
    QSize size() const { return planes_.isEmpty() ? image_.size() : size_; }
    // True when toImage converts rather than hands out a kept picture.
    bool isPlanar() const { return !planes_.isEmpty(); }
    // The picture: the kept one, or the planes converted (BT.601, limited range, as ffmpeg's own
    // conversion for untagged video) into an opaque RGB32 image.
    QImage toImage() const;
    qsizetype byteCount() const { return planes_.isEmpty() ? image_.sizeInBytes() : planes_.size(); }

  private:
    QImage image_;
    QSize size_;
    QByteArray planes_;
};

}  // namespace pavexa
