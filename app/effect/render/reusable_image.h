#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <memory>

namespace pavexa {

// Pixel memory that outlives the image shapes it serves. A cached layer rebuilt at a slightly
// different size on every frame of a drag takes its pixels from the block it had before, instead
// of asking for a fresh block that the system then hands out page by page on first touch.
class ReusableImage {
  public:
    ReusableImage() = default;
    ReusableImage(ReusableImage&&) noexcept = default;
    ReusableImage& operator=(ReusableImage&&) noexcept = default;
    // A copy gets its own block with the same pixels (containers may copy what they hold).
    ReusableImage(const ReusableImage& other);
    ReusableImage& operator=(const ReusableImage& other);

    // An image of `size` and `format` over the kept block, which grows, with room to spare, when
    // it is too small. Its pixels are undefined until written; null for an empty size or when
    // no memory is left. Valid until the next call: keep no copy of it beyond that.
    QImage& reshape(QSize size, QImage::Format format);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

  private:
    struct FreeBlock {
        void operator()(uchar* block) const;
    };

    std::unique_ptr<uchar[], FreeBlock> block_;
    size_t capacity_ = 0;
    QImage image_;
};

}  // namespace pavexa
