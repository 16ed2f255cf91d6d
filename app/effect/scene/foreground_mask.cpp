/*
 * Stores 8-bit coverage as a row-major list of square tiles and converts it to and from Qt images.
 * A null QByteArray stands for a tile of zeros, so each reader handles that case, and
 * tileForWriting() is the one place that allocates a tile. Writing may leave a tile all zero;
 * dropEmptyTiles() turns it back to null, and isEmpty() and the comparison treat both forms alike.
 * Tiles at the right and bottom edges are stored at full size, and tileRect() tells which part of
 * them lies in the photo.
 */
#include "app/effect/scene/foreground_mask.h"

#include <algorithm>
#include <cstring>

namespace pavexa {

namespace {

constexpr int kTileBytes = ForegroundMask::kTile * ForegroundMask::kTile;

// An empty array counts as all zero. Reading through constData() keeps the check from detaching a
// shared tile.
bool allZero(const QByteArray& bytes) {
    const char* data = bytes.constData();
    return std::all_of(data, data + bytes.size(), [](char c) { return c == 0; });
}

}  // namespace

ForegroundMask::ForegroundMask(QSize size) {
    if (size.isEmpty()) return;
    size_ = size;
    // Rounds up so that a partial tile covers the remainder: a width of 300 gives 427 / 128 = 3
    // columns, the last holding 44 photo pixels.
    cols_ = (size.width() + kTile - 1) / kTile;
    rows_ = (size.height() + kTile - 1) / kTile;
    tiles_.resize(qsizetype(cols_) * rows_);
}

bool ForegroundMask::isEmpty() const {
    return std::all_of(tiles_.cbegin(), tiles_.cend(),
                       [](const QByteArray& tile) { return tile.isNull() || allZero(tile); });
}

int ForegroundMask::at(int x, int y) const {
    // Has to come before the divisions: -5 / 128 is 0 in C++, so a negative x would pass for
    // column 0.
    if (x < 0 || y < 0 || x >= size_.width() || y >= size_.height()) return 0;
    const uchar* bytes = tile(x / kTile, y / kTile);
    // Pixel (300, 130) lies in tile (2, 1) at byte 2 * 128 + 44 = 300.
    return bytes ? bytes[(y % kTile) * kTile + x % kTile] : 0;
}

QRect ForegroundMask::tileRect(int col, int row) const {
    return QRect(col * kTile, row * kTile, kTile, kTile) & QRect(QPoint(0, 0), size_);
}

const uchar* ForegroundMask::tile(int col, int row) const {
    // The index is not checked here, so col and row must lie within the grid.
    const QByteArray& bytes = tiles_[index(col, row)];
    return bytes.isNull() ? nullptr : reinterpret_cast<const uchar*>(bytes.constData());
}

uchar* ForegroundMask::tileForWriting(int col, int row) {
    QByteArray& bytes = tiles_[index(col, row)];
    if (bytes.isNull()) bytes = QByteArray(kTileBytes, '\0');
    // The non-const data() detaches a tile shared with another mask, so copies keep their old
    // bytes.
    return reinterpret_cast<uchar*>(bytes.data());
}

void ForegroundMask::dropEmptyTiles(const QRect& area) {
    const QRect inside = area & QRect(QPoint(0, 0), size_);
    if (inside.isEmpty()) return;
    for (int row = inside.top() / kTile; row <= inside.bottom() / kTile; ++row)
        for (int col = inside.left() / kTile; col <= inside.right() / kTile; ++col) {
            QByteArray& bytes = tiles_[index(col, row)];
            // The whole tile is tested, not just its part in the area, so coverage elsewhere in it
            // keeps it alive.
            if (!bytes.isNull() && allZero(bytes)) bytes = QByteArray();
        }
}

QImage ForegroundMask::toImage() const {
    if (isNull()) return {};
    QImage image(size_, QImage::Format_Grayscale8);
    // A new QImage has undefined content; zeroing it first lets null tiles be skipped below.
    image.fill(0);
    for (int row = 0; row < rows_; ++row)
        for (int col = 0; col < cols_; ++col) {
            const uchar* bytes = tile(col, row);
            if (!bytes) continue;
            const QRect rect = tileRect(col, row);
            // Copied row by row because image lines may be padded and an edge tile has fewer photo
            // pixels than its 128-byte row.
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                std::memcpy(image.scanLine(y) + rect.left(), bytes + (y - rect.top()) * kTile,
                            size_t(rect.width()));
        }
    return image;
}

ForegroundMask ForegroundMask::fromImage(const QImage& image) {
    // Both formats hold one byte per pixel, so their bytes are taken over as they stand.
    const QImage grey = image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Alpha8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    ForegroundMask mask(grey.size());
    for (int row = 0; row < mask.rows_; ++row)
        for (int col = 0; col < mask.cols_; ++col) {
            const QRect rect = mask.tileRect(col, row);
            // Looks for coverage before asking for a tile, so blank parts of the image allocate
            // nothing.
            bool any = false;
            for (int y = rect.top(); y <= rect.bottom() && !any; ++y) {
                const uchar* line = grey.constScanLine(y) + rect.left();
                any = std::any_of(line, line + rect.width(), [](uchar v) { return v != 0; });
            }
            if (!any) continue;
            // The new tile is zero-filled, so its bytes beyond the photo's edge stay zero, which
            // allZero() and the comparison of whole tiles rely on.
            uchar* bytes = mask.tileForWriting(col, row);
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                std::memcpy(bytes + (y - rect.top()) * kTile, grey.constScanLine(y) + rect.left(),
                            size_t(rect.width()));
        }
    return mask;
}

void ForegroundMask::copyInto(QImage& alpha, const QRect& area, QPoint offset) const {
    // The image's rectangle is moved into photo coordinates first, so the intersection bounds both
    // the tile reads and the image writes.
    const QRect inside = area & QRect(QPoint(0, 0), size_) & alpha.rect().translated(offset);
    if (inside.isEmpty()) return;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        uchar* line = alpha.scanLine(y - offset.y());
        for (int col = inside.left() / kTile; col <= inside.right() / kTile; ++col) {
            const int from = std::max(inside.left(), col * kTile);
            // One past the last pixel of this run. With x from 100 to 299, column 1 gives 128 to
            // 256, written from image x 28 if the offset is 100.
            const int to = std::min(inside.right() + 1, (col + 1) * kTile);
            const uchar* bytes = tile(col, y / kTile);
            // A null tile is written as zeros too, because the image may still hold earlier
            // coverage there.
            if (bytes)
                std::memcpy(line + (from - offset.x()), bytes + (y % kTile) * kTile + (from - col * kTile),
                            size_t(to - from));
            else
                std::memset(line + (from - offset.x()), 0, size_t(to - from));
        }
    }
}

bool ForegroundMask::operator==(const ForegroundMask& other) const {
    // Equal sizes also mean equal tile counts, which keeps the index into the other list valid.
    if (size_ != other.size_) return false;
    for (qsizetype i = 0; i < tiles_.size(); ++i) {
        const QByteArray& a = tiles_[i];
        const QByteArray& b = other.tiles_[i];
        if (a.isSharedWith(b)) continue;
        // A tile that covers nothing equals no tile.
        const bool emptyA = a.isNull() || allZero(a), emptyB = b.isNull() || allZero(b);
        if (emptyA != emptyB || (!emptyA && a != b)) return false;
    }
    return true;
}

}  // namespace pavexa
