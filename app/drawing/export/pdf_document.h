#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

namespace pavexa {

// Texts are set at this pixel size and scaled down to their size in points, because font engines
// round small pixel sizes to whole points, which would move every glyph after the first.
inline constexpr int kPdfFontSetSize = 100;

// The font every text of our PDF files is set in: `family` at kPdfFontSetSize, unhinted,
// without kerning and unshaped, so that widths scale exactly with the size and every glyph
// reads back as its character.
QFont pdfTextFont(const QString& family);

// A PDF file being drawn, every page `pageSizePt` points, with the TrueType font at
// `fontResource` registered so that texts drawn in fontFamily() are embedded. The painter works
// in points, y downwards from the top of the page, on each page alike. Throws Failure when the
// font cannot be read or the writer cannot start.
class PdfDocument {
  public:
    PdfDocument(const QSizeF& pageSizePt, const QString& fontResource, const QString& title = {});
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    QPainter& painter() { return painter_; }
    const QString& fontFamily() const { return fontFamily_; }

    // Ends the page drawn so far and starts the next one with the painter's state reset.
    void newPage();

    // Ends the last page and answers the file's bytes, its pages exactly `pageSizePt`. Throws
    // Failure when the writer fails.
    QByteArray finish();

  private:
    void placeOrigin();

    QSizeF pageSizePt_;
    QSize wholePoints_;
    QString fontFamily_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
};

}  // namespace pavexa
