#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

#include "app/core/failure.h"
#include "app/drawing/model/ops.h"

class QPainter;

namespace pavexa {

// One page of drawing operations in document units, always drawn on white. A document never
// changes once made; copies share it, so it can be painted, written as SVG and rasterised on
// a worker thread at the same time without copying its operations.
class DrawDoc {
  public:
    using Ops = std::vector<std::unique_ptr<const DrawOp>>;

    DrawDoc(double width, double height, Ops ops);

    double width() const { return data_->width; }
    double height() const { return data_->height; }
    // In painting order: later operations lie on top.
    const Ops& ops() const { return data_->ops; }

    // True when both refer to the same document object (not merely equal contents).
    bool isSameDocument(const DrawDoc& other) const { return data_ == other.data_; }

    // The complete SVG document as one text without line breaks.
    QString toSvg() const;

    // Pixel size of a raster whose longer side is `size`; each side rounded, halves away from
    // zero (820 x 545 at 2400 gives 2400 x 1595).
    QSize rasterSize(int size) const;

    // The document painted on white into one image of rasterSize(size) pixels. Blocking;
    // throws Failure when the image cannot be made (zero or huge sizes).
    QImage rasterize(int size) const;

    // The PNG file bytes (8 bits per channel with alpha) of rasterize(size), made on a worker
    // thread. The result throws Failure when rasterising or encoding fails.
    QFuture<QByteArray> toPng(int size) const;

  private:
    struct Data {
        double width;
        double height;
        Ops ops;
    };
    std::shared_ptr<const Data> data_;
};

// Paints one document into an on-screen box; holds the document, not a copy of its operations.
class DocPainter {
  public:
    explicit DocPainter(DrawDoc doc) : doc_(std::move(doc)) {}

    const DrawDoc& doc() const { return doc_; }

    // Paints the document on white, scaled uniformly so that its width fills size.width();
    // the caller gives a box with the document's aspect. Leaves the canvas state unchanged.
    void paint(QPainter& canvas, const QSizeF& size) const;

    // True exactly when `old` paints a different document object.
    bool shouldRepaint(const DocPainter& old) const { return !doc_.isSameDocument(old.doc_); }

  private:
    DrawDoc doc_;
};

}  // namespace pavexa
