#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

namespace pavexa {

// What stands between the viewer and the screens, painted on the site photo: 8-bit coverage in
// the photo's own pixels (255 covers fully). It is kept in square tiles, each implicitly shared,
// so a copy of the scene shares every tile and a stroke detaches only the tiles it touches: an
// undo step of a brush stroke costs the changed tiles, not a copy of the whole mask. A tile
// nothing covers holds no memory at all.
class ForegroundMask {
  public:
    static constexpr int kTile = 128;

    // No photo: a mask of no size, which covers nothing.
    ForegroundMask() = default;
    // A mask over a photo of `size` pixels that covers nothing yet.
    explicit ForegroundMask(QSize size);

    QSize size() const { return size_; }
    bool isNull() const { return size_.isEmpty(); }
    // Whether no pixel is covered at all.
    bool isEmpty() const;
    // Coverage 0..255 of the photo pixel (x, y); 0 outside the photo.
    int at(int x, int y) const;

    int tileCols() const { return cols_; }
    int tileRows() const { return rows_; }
    // The photo pixels of a tile (cut off at the photo's edge).
    QRect tileRect(int col, int row) const;
    // The tile's kTile × kTile bytes, row by row; nullptr for a tile that covers nothing.
    const uchar* tile(int col, int row) const;
    // The tile's bytes to change, detached from every copy (made, zero, if it had none).
    uchar* tileForWriting(int col, int row);
    // Lets go of the tiles in `area` (photo pixels) that cover nothing any more.
    void dropEmptyTiles(const QRect& area);

    // The mask as a grey 8-bit image of the photo's size; null for a null mask.
    QImage toImage() const;
    // A mask from a grey or alpha 8-bit image (other formats are converted to grey).
    static ForegroundMask fromImage(const QImage& image);
    // Writes the photo pixels of `area` into an Alpha8 image, photo pixel p at p - `offset`:
    // with no offset the image has the photo's size; with the area's top-left, the area's.
    void copyInto(QImage& alpha, const QRect& area, QPoint offset = {}) const;

    // The same coverage; shared tiles compare without looking at their bytes.
    bool operator==(const ForegroundMask& other) const;

  private:
    int index(int col, int row) const { return row * cols_ + col; }

    QSize size_;
    int cols_ = 0, rows_ = 0;
    QList<QByteArray> tiles_;  // row by row; null for a tile that covers nothing
};

}  // namespace pavexa
