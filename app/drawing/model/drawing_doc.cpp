/*
 * Turns a finished page of operations into SVG text, an image, PNG bytes or an on-screen painting.
 * Both painting paths go through paintPage, and toPng runs rasterize and the encoder on a worker
 * thread. The operations sit in one shared constant block, so these outputs can be made from
 * copies of a document without locking.
 */
#include "app/drawing/model/drawing_doc.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <exception>

#include "app/core/number_text.h"
#include "app/drawing/model/raster_image.h"

namespace pavexa {

namespace {

const QString kSvgTitle = QStringLiteral("LED 屏结构工程示意图");
const QString kSvgFontFamilies = QStringLiteral("Microsoft YaHei, SimSun, sans-serif");
constexpr int kPngQuality = 60;

void paintPage(QPainter& canvas, const DrawDoc& doc, double scale) {
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    // Scale is handed to each operation rather than applied here, so a caller either passes the
    // real factor or scales the canvas itself and passes 1, not both.
    for (const auto& op : doc.ops())
        op->paint(canvas, scale);
}

QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Encoding is the slowest step of a large export. These drawings are mostly white, so zlib's
    // fast deflate (quality 60 is level 3) keeps the file small and saves about a sixth of the time.
    writer.setQuality(kPngQuality);
    if (!writer.write(image))
        throw Failure::resource(QStringLiteral("PNG encoding failed: ") + writer.errorString());
    return bytes;
}

}  // namespace

DrawDoc::DrawDoc(double width, double height, Ops ops)
    : data_(std::make_shared<const Data>(Data{width, height, std::move(ops)})) {}

QString DrawDoc::toSvg() const {
    const QString w = QString::number(std::llround(width()));
    const QString h = QString::number(std::llround(height()));
    QString svg;
    // A rough guess that limits regrowth of the string: 100 operations reserve 13024 characters.
    svg.reserve(static_cast<qsizetype>(ops().size()) * 120 + 1024);
    svg += QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" "
               "role=\"img\" aria-label=\"%3\">")
               .arg(w, h, kSvgTitle);
    svg += QStringLiteral("<title>") + kSvgTitle + QStringLiteral("</title>");
    // The arrowhead is defined once under the id "arrow", the name by which markup in this
    // document can refer to it.
    svg += QStringLiteral(
        "<defs><marker id=\"arrow\" viewBox=\"0 0 8 8\" refX=\"1\" refY=\"4\" markerWidth=\"7\" "
        "markerHeight=\"7\" "
        "orient=\"auto-start-reverse\"><path d=\"M 8 0 L 0 4 L 8 8 Z\" fill=\"#228822\"/></marker></defs>");
    svg += QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>");
    svg += QStringLiteral("<g font-family=\"") + kSvgFontFamilies + QStringLiteral("\">");
    for (const auto& op : ops())
        op->toSvg(svg);
    svg += QStringLiteral("</g></svg>");
    return svg;
}

QSize DrawDoc::rasterSize(int size) const {
    const double longer = std::max(width(), height());
    const double pw = std::round(width() * size / longer);
    const double ph = std::round(height() * size / longer);
    // Written as a negated test so that NaN fails too, as when both sides are zero. A 10000 x 1
    // page at size 100 rounds to a height of 0 and also gives an empty size.
    if (!(pw >= 1 && ph >= 1 && pw <= 1e6 && ph <= 1e6)) return {};
    return {static_cast<int>(pw), static_cast<int>(ph)};
}

QImage DrawDoc::rasterize(int size) const {
    const QSize pixels = rasterSize(size);
    QImage image;
    if (!pixels.isEmpty()) image = newRasterImage(pixels);
    if (image.isNull())
        throw Failure::resource(QStringLiteral("Cannot make a %1 px image of a %2 x %3 document")
                                    .arg(size)
                                    .arg(plainNumber(width()), plainNumber(height())));
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image's format is relabelled below.
        QPainter canvas(&image);
        try {
            // The canvas stays unscaled and the operations get the factor: 2400 pixels for 820
            // units is about 2.93.
            paintPage(canvas, *this, pixels.width() / width());
        } catch (const std::exception& error) {
            // Whatever standard exception an operation raises leaves as a Failure with the same
            // text.
            throw Failure(QString::fromUtf8(error.what()));
        }
    }
    // Every pixel is opaque (painted over white), where premultiplied and straight alpha are the
    // same bytes; relabelling spares the PNG writer a full converted copy.
    image.reinterpretAsFormat(QImage::Format_ARGB32);
    return image;
}

QFuture<QByteArray> DrawDoc::toPng(int size) const {
    // The copy shares the document, keeping it alive for as long as the worker needs it.
    return QtConcurrent::run([doc = *this, size] { return encodePng(doc.rasterize(size)); });
}

void DocPainter::paint(QPainter& canvas, const QSizeF& size) const {
    // Also refuses a NaN width, and keeps the division below from having a zero divisor.
    if (!(doc_.width() > 0)) return;
    canvas.save();
    const double scale = size.width() / doc_.width();
    canvas.scale(scale, scale);
    canvas.fillRect(QRectF(0, 0, doc_.width(), doc_.height()), Qt::white);
    try {
        // The canvas already carries the scale, so the operations get 1.
        paintPage(canvas, doc_, 1);
    } catch (...) {
        // Balances the save() above before the exception travels on, so the caller's canvas keeps
        // its state.
        canvas.restore();
        throw;
    }
    canvas.restore();
}

}  // namespace pavexa
