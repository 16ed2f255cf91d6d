/*
 * Allocates the pixel buffer itself, aligned to 2 MiB, and hands it to a QImage that frees it when
 * its last copy is gone.
 */
#include "app/drawing/model/raster_image.h"

#include <sys/mman.h>

#include <cstdlib>

namespace pavexa {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

}  // namespace

QImage newRasterImage(QSize pixels) {
    if (pixels.isEmpty()) return {};
    const qsizetype bytesPerLine = qsizetype(pixels.width()) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(pixels.height());
    // Rounded up to whole 2 MiB pages: 8000 x 4500 pixels take 144,000,000 bytes, or 68.7 pages,
    // so 69 are reserved.
    const std::size_t reserved = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = nullptr;
    if (posix_memalign(&memory, kHugePage, reserved) != 0) return {};
    // Advice only: without transparent huge pages the buffer simply stays in small pages.
    madvise(memory, reserved, MADV_HUGEPAGE);
    return QImage(
        static_cast<uchar*>(memory), pixels.width(), pixels.height(), bytesPerLine,
        QImage::Format_ARGB32_Premultiplied, [](void* buffer) { std::free(buffer); }, memory);
}

}  // namespace pavexa
