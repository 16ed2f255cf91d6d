#include "app/effect/render/reusable_image.h"

#include <cstring>
#include <limits>
#include <new>

namespace pavexa {

namespace {

// Rows start on cache lines, as the blending loops read them whole.
constexpr size_t kAlignment = 64;

}  // namespace

void ReusableImage::FreeBlock::operator()(uchar* block) const {
    ::operator delete(block, std::align_val_t(kAlignment));
}

ReusableImage::ReusableImage(const ReusableImage& other) {
    if (other.image_.isNull()) return;
    QImage& image = reshape(other.image_.size(), other.image_.format());
    if (image.isNull()) return;
    const size_t rowBytes = (size_t(image.width()) * size_t(image.depth()) + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), other.image_.constScanLine(y), rowBytes);
}

ReusableImage& ReusableImage::operator=(const ReusableImage& other) {
    if (this != &other) *this = ReusableImage(other);
    return *this;
}

QImage& ReusableImage::reshape(QSize size, QImage::Format format) {
    image_ = QImage();  // from here on nothing of ours points into the block
    if (size.isEmpty()) return image_;
    const size_t depth = size_t(QImage::toPixelFormat(format).bitsPerPixel());
    const size_t rowBytes =
        (size_t(size.width()) * depth + 8 * kAlignment - 1) / (8 * kAlignment) * kAlignment;
    const size_t height = size_t(size.height());
    if (rowBytes > size_t(std::numeric_limits<qsizetype>::max()) / height) return image_;
    const size_t needed = rowBytes * height;
    if (needed > capacity_) {
        block_.reset();
        capacity_ = 0;
        // A quarter more than asked, so that a shape growing a little over a few frames stays in
        // the same block.
        const size_t spare = needed / 4 / kAlignment * kAlignment;
        const size_t grown = needed <= std::numeric_limits<size_t>::max() - spare ? needed + spare : needed;
        block_.reset(static_cast<uchar*>(::operator new(grown, std::align_val_t(kAlignment), std::nothrow)));
        if (!block_) return image_;
        capacity_ = grown;
    }
    image_ = QImage(block_.get(), size.width(), size.height(), qsizetype(rowBytes), format);
    return image_;
}

}  // namespace pavexa
