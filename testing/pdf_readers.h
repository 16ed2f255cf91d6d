#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Reads PDF files we write with poppler's own tools, as a user's viewer would.
namespace pavexa::test {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program` on a temporary copy of `pdf`, the file's path taking the place of "{}" in `args`.
ToolRun runOnPdf(const QByteArray& pdf, const QString& program, QStringList args);

// The page size pdfinfo reports, in points; empty when it cannot read the file.
QSizeF pdfPageSize(const QByteArray& pdf, QByteArray* complaints = nullptr);

// The number of pages pdfinfo reports; 0 when it cannot read the file.
int pdfPageCount(const QByteArray& pdf);

// The size of every page as pdfinfo reports it, in points, in page order.
QList<QSizeF> pdfPageSizes(const QByteArray& pdf);

// The text of every page as pdftotext lays it out (-layout), in page order.
QStringList pageTexts(const QByteArray& pdf);

// Names of the fonts pdffonts lists as embedded.
QStringList embeddedFonts(const QByteArray& pdf);

// A page (the first unless told) rasterised by pdftoppm at `dpi`.
QImage renderedPage(const QByteArray& pdf, int dpi, int page = 1);

// A word's box as pdftotext places it, in points from the top left of the page.
struct WordBox {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
QList<WordBox> wordBoxes(const QByteArray& pdf);
// The same per page, in page order.
QList<QList<WordBox>> wordBoxesByPage(const QByteArray& pdf);

// Words as a reader sees them in lines: words whose vertical centres lie within two points of
// each other make one line, left to right with one blank between; lines from top to bottom.
// Unlike pdftotext's own layout, blanks inside a text ("第 1 页") always stay one blank.
QString textByLines(const QList<WordBox>& words);

// True when every object the cross-reference table lists starts where the table says.
bool crossReferencesHold(const QByteArray& pdf);

}  // namespace pavexa::test
