#include "app/core/fast_png.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace pavexa {

namespace {

// ISA-L's level 1 deflates a 1080p frame about three times as fast as libdeflate's fastest
// level, for some 6 % more bytes; the encoder inflates either as fast.
constexpr int kDeflateLevel = 1;
// libpng, and with it most PNG readers, refuses rows or columns beyond a million pixels.
constexpr int kMaxSide = 1'000'000;
constexpr std::uint8_t kFilterNone = 0;
constexpr std::uint8_t kFilterUp = 2;

void putBigEndian(std::uint8_t* at, std::uint32_t value) {
    at[0] = std::uint8_t(value >> 24);
    at[1] = std::uint8_t(value >> 16);
    at[2] = std::uint8_t(value >> 8);
    at[3] = std::uint8_t(value);
}

// Appends a chunk whose data is already in place after its 8-byte head at `start`.
void closeChunk(QByteArray& png, qsizetype start, const char type[4]) {
    auto* head = reinterpret_cast<std::uint8_t*>(png.data() + start);
    const std::uint32_t length = std::uint32_t(png.size() - start - 8);
    putBigEndian(head, length);
    std::memcpy(head + 4, type, 4);
    std::uint8_t crc[4];
    putBigEndian(crc, crc32_gzip_refl(0, head + 4, std::uint64_t(length) + 4));
    png.append(reinterpret_cast<const char*>(crc), 4);
}

// A buffer kept by each worker thread from frame to frame. Fresh multi-megabyte blocks for every
// frame cost more in page faults than the filtering itself; left uninitialised, it is written
// whole before it is read.
class ThreadBuffer {
  public:
    std::uint8_t* reserve(size_t size) {
        if (size > capacity_) {
            data_.reset(new std::uint8_t[size]);
            capacity_ = size;
        }
        return data_.get();
    }

  private:
    std::unique_ptr<std::uint8_t[]> data_;
    size_t capacity_ = 0;
};

// The PNG scanlines of the image: a filter byte, then R, G, B per pixel, each row after the
// first as its difference from the row above.
void filterRows(const QImage& image, std::uint8_t* rows) {
    const int width = image.width();
    const size_t rowBytes = size_t(width) * 3 + 1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* out = rows + rowBytes * size_t(y);
        if (y == 0) {
            *out++ = kFilterNone;
            for (int x = 0; x < width; ++x) {
                *out++ = std::uint8_t(pixels[x] >> 16);
                *out++ = std::uint8_t(pixels[x] >> 8);
                *out++ = std::uint8_t(pixels[x]);
            }
            continue;
        }
        const auto* above = reinterpret_cast<const QRgb*>(image.constScanLine(y - 1));
        *out++ = kFilterUp;
        for (int x = 0; x < width; ++x) {
            *out++ = std::uint8_t((pixels[x] >> 16) - (above[x] >> 16));
            *out++ = std::uint8_t((pixels[x] >> 8) - (above[x] >> 8));
            *out++ = std::uint8_t(pixels[x] - above[x]);
        }
    }
}

}  // namespace

QByteArray encodeOpaquePngFast(const QImage& image) {
    if (image.isNull() || image.format() != QImage::Format_RGB32) return {};
    if (image.width() > kMaxSide || image.height() > kMaxSide) return {};
    const size_t rowsSize = (size_t(image.width()) * 3 + 1) * size_t(image.height());
    // Stored blocks are the worst case: five bytes for every 64 KB, plus the headers.
    const size_t bound = rowsSize + rowsSize / 4096 + 1024;
    if (bound > size_t(std::numeric_limits<std::int32_t>::max()) - 64) return {};
    thread_local ThreadBuffer rowsBuffer;
    thread_local ThreadBuffer deflatedBuffer;
    thread_local ThreadBuffer levelBuffer;
    std::uint8_t* rows = nullptr;
    std::uint8_t* deflated = nullptr;
    std::uint8_t* level = nullptr;
    try {
        rows = rowsBuffer.reserve(rowsSize);
        deflated = deflatedBuffer.reserve(bound);
        level = levelBuffer.reserve(ISAL_DEF_LVL1_DEFAULT);
    } catch (const std::bad_alloc&) {
        return {};
    }
    filterRows(image, rows);

    isal_zstream stream;
    isal_deflate_stateless_init(&stream);
    stream.level = kDeflateLevel;
    stream.level_buf = level;
    stream.level_buf_size = ISAL_DEF_LVL1_DEFAULT;
    stream.gzip_flag = IGZIP_ZLIB;
    stream.end_of_stream = 1;
    stream.flush = NO_FLUSH;
    stream.next_in = rows;
    stream.avail_in = std::uint32_t(rowsSize);
    stream.next_out = deflated;
    stream.avail_out = std::uint32_t(bound);
    if (isal_deflate_stateless(&stream) != COMP_OK) return {};
    const size_t written = stream.total_out;

    QByteArray png;
    png.reserve(qsizetype(written) + 64);
    png.append("\x89PNG\r\n\x1a\n", 8);

    qsizetype chunk = png.size();
    std::uint8_t header[8 + 13] = {};
    putBigEndian(header + 8, std::uint32_t(image.width()));
    putBigEndian(header + 12, std::uint32_t(image.height()));
    header[16] = 8;  // bits per sample
    header[17] = 2;  // colour type RGB; compression, filter method and interlace stay 0
    png.append(reinterpret_cast<const char*>(header), sizeof header);
    closeChunk(png, chunk, "IHDR");

    chunk = png.size();
    png.append(QByteArray(8, '\0'));
    png.append(reinterpret_cast<const char*>(deflated), qsizetype(written));
    closeChunk(png, chunk, "IDAT");

    chunk = png.size();
    png.resize(chunk + 8);
    closeChunk(png, chunk, "IEND");
    return png;
}

}  // namespace pavexa
