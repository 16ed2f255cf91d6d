/*
 * Lays a quotation out on A4 pages and draws it, either into a document of its own or onto pages a
 * caller already has open. layoutOf first decides which rows go on which page and where the totals
 * land; counting and drawing both start from it, so the page total known beforehand matches what
 * is drawn. Drawing then runs header block, table pages, totals, calling newPage between pages,
 * and quotationPdf uses that call to frame each page it leaves.
 */
#include "app/offer/quotation_pdf.h"

#include <QPen>

#include <functional>

#include "app/drawing/export/pdf_document.h"
#include "app/drawing/export/table_pages.h"
#include "app/drawing/export/title_block.h"
#include "app/offer/a4_page.h"
#include "app/pricing/quotation_tables.h"

namespace pavexa {

namespace {

constexpr double kTitleSizePt = 18;
constexpr double kFieldSizePt = 10;
constexpr double kLineMm = 6;
constexpr double kTotalsLineMm = 7;
const QColor kExampleInk(0xB0, 0x30, 0x20);

// The table's rows alone: the header block and totals are drawn by this page's own layout.
DocTable bodyOf(const DocTable& table) {
    return {table.title, table.columns, table.rows, {}, {}};
}

bool hasExampleMark(const DocTable& table) {
    return table.header.size() > 1 && table.header[1][0].text == kExamplePricesMark;
}

// The lines of the header block under the title: the example mark alone, then the fields two
// to a line.
qsizetype headerLines(const DocTable& table) {
    const qsizetype mark = hasExampleMark(table) ? 1 : 0;
    // The + 1 rounds up, so an odd last field gets a line to itself: with the mark and 5 fields
    // the header has 7 rows, giving 1 + (7 - 1 - 1 + 1) / 2 = 4 lines.
    return mark + (table.header.size() - 1 - mark + 1) / 2;
}

double headerHeight(const DocTable& table) {
    // The 16 mm is where drawHeader puts its first line, so the two must change together.
    return sheet::mm(16) + static_cast<double>(headerLines(table)) * sheet::mm(kLineMm) + sheet::mm(4);
}

double totalsHeight(const DocTable& table) {
    return static_cast<double>(table.footer.size()) * sheet::mm(kTotalsLineMm) + sheet::mm(6);
}

// The title, then label and value of each header row in two columns.
void drawHeader(PageTextWriter& text, const DocTable& table, const QRectF& area) {
    text.draw(table.header[0][0].text, QPointF(area.center().x(), area.top() + sheet::mm(9)), kTitleSizePt,
              Qt::AlignHCenter);
    const double half = area.width() / 2;
    const qsizetype mark = hasExampleMark(table) ? 1 : 0;
    for (qsizetype i = 1; i < table.header.size(); ++i) {
        const QList<DocCell>& row = table.header[i];
        const bool example = mark == 1 && i == 1;
        const qsizetype field = i - 1 - mark;
        const double x = area.left() + (example ? 0 : static_cast<double>(field % 2) * half);
        const qsizetype line = example ? 0 : mark + field / 2;
        const double y = area.top() + sheet::mm(16) + static_cast<double>(line) * sheet::mm(kLineMm);
        const QString entry = row[0].text + QStringLiteral("：") + row.value(1).text;
        const FittedText fitted =
            text.fit(entry, (example ? area.width() : half) - sheet::mm(4), kFieldSizePt, 7);
        text.draw(fitted.text, QPointF(x, y), fitted.sizePt, Qt::AlignLeft,
                  example ? kExampleInk : Qt::black);
    }
}

void drawTotals(QPainter& painter, PageTextWriter& text, const DocTable& table, const QRectF& area) {
    const double left = area.left() + sheet::mm(8);
    const double right = area.right() - sheet::mm(8);
    painter.save();
    painter.setPen(QPen(Qt::black, 0.8));
    painter.drawLine(QPointF(left, area.top()), QPointF(right, area.top()));
    painter.restore();
    double y = area.top() + sheet::mm(kTotalsLineMm);
    for (const QList<DocCell>& row : table.footer) {
        const QString& label = row[0].text;
        // value() copes with rows shorter than seven cells; a row with no money cell there is
        // written as label and text instead.
        const DocCell amount = row.value(6);
        if (amount.money) {
            text.draw(label, QPointF(left, y), 11, Qt::AlignLeft);
            text.draw(row.value(2).text, QPointF(left + sheet::mm(30), y), 9, Qt::AlignLeft,
                      sheet::kMutedInk);
            text.draw(amount.text + QStringLiteral(" 元"), QPointF(right, y), 11, Qt::AlignRight);
        } else {
            const QString line = label + QStringLiteral("：") + row.value(1).text;
            const FittedText fitted = text.fit(line, right - left, 10, 7);
            text.draw(fitted.text, QPointF(left, y), fitted.sizePt, Qt::AlignLeft);
        }
        y += sheet::mm(kTotalsLineMm);
    }
}

// Where each page's rows go: pages of the table from `top` of the first page's content.
struct Layout {
    // pages[i] is drawn in areas[i], so the two lists must grow together.
    QList<TablePage> pages;
    QList<QRectF> areas;
    bool totalsOnNewPage = false;
};

// The height a page's heading, header row and `rows` rows take in its area.
double usedHeight(qsizetype rows) {
    // 20 mm for the heading, then 7 mm each for the header row and the rows: 10 rows take 20 + 77
    // = 97 mm. Both the fit test and the place of the totals rest on this.
    return sheet::mm(20) + static_cast<double>(rows + 1) * sheet::mm(7);
}

Layout layoutOf(const DocTable& table, double top, qsizetype rowCount) {
    const QRectF content = a4::content();
    const QRectF first(content.left(), top + headerHeight(table), content.width(),
                       content.bottom() - top - headerHeight(table));
    Layout layout;
    qsizetype next = 0;
    QRectF area = first;
    // Runs at least once, so a table with no rows still gets its page. With room for 20 rows on
    // the first page and 30 on later ones, 50 rows become {0, 20} and {20, 30}.
    do {
        const int room = tableRowsPerPage(area);
        const qsizetype count = std::min<qsizetype>(room, rowCount - next);
        layout.pages.append({next, count});
        layout.areas.append(area);
        next += count;
        area = content;
    } while (next < rowCount);
    const QRectF& last = layout.areas.last();
    // The 4 mm gap that drawQuotationPages leaves above the totals is not counted here; it comes
    // out of the spare 6 mm in totalsHeight.
    layout.totalsOnNewPage = last.height() - usedHeight(layout.pages.last().rowCount) < totalsHeight(table);
    return layout;
}

// Totals alone on a page read as a separate bill: when they do not fit under the last rows, the
// last few rows go over with them.
constexpr qsizetype kRowsCarriedWithTotals = 3;

Layout layoutOf(const DocTable& table, double top) {
    const qsizetype rows = table.rows.size();
    Layout layout = layoutOf(table, top, rows);
    const qsizetype carried = std::min(kRowsCarriedWithTotals, rows);
    // With three rows or fewer, carrying them all would leave the first page with a heading and no
    // rows, so the totals go over alone.
    if (!layout.totalsOnNewPage || carried == rows) return layout;
    // Of 20 rows, 0 to 16 flow as usual and 17 to 19 start a new page with the totals under them.
    layout = layoutOf(table, top, rows - carried);
    layout.pages.append({rows - carried, carried});
    layout.areas.append(a4::content());
    layout.totalsOnNewPage = false;
    return layout;
}

}  // namespace

// Holds for drawQuotationPages only with the same `top`, since a lower start leaves less room for
// rows on the first page.
int quotationPageCount(const Quotation& quotation, double top) {
    const Layout layout = layoutOf(quotationTable(quotation), top);
    return static_cast<int>(layout.pages.size()) + (layout.totalsOnNewPage ? 1 : 0);
}

int drawQuotationPages(QPainter& painter, PageTextWriter& text, const Quotation& quotation, double top,
                       const std::function<void()>& newPage) {
    const DocTable table = quotationTable(quotation);
    const DocTable body = bodyOf(table);
    const Layout layout = layoutOf(table, top);
    const QRectF content = a4::content();
    drawHeader(text, table, QRectF(content.left(), top, content.width(), headerHeight(table)));
    for (qsizetype p = 0; p < layout.pages.size(); ++p) {
        // The first page is already open, so newPage runs only between pages; the last one is left
        // for the caller to finish.
        if (p > 0) newPage();
        const QString title =
            tablePageTitle(QStringLiteral("报价明细（金额单位：元）"), int(p), int(layout.pages.size()));
        drawTablePage(painter, text, body, layout.pages[p], title, layout.areas[p]);
    }
    QRectF totals;
    if (layout.totalsOnNewPage) {
        newPage();
        totals = QRectF(content.left(), content.top(), content.width(), totalsHeight(table));
    } else {
        const QRectF& last = layout.areas.last();
        totals = QRectF(last.left(), last.top() + usedHeight(layout.pages.last().rowCount) + sheet::mm(4),
                        last.width(), totalsHeight(table));
    }
    drawTotals(painter, text, table, totals);
    return static_cast<int>(layout.pages.size()) + (layout.totalsOnNewPage ? 1 : 0);
}

QByteArray quotationPdf(const Quotation& quotation, const QString& fontResource) {
    const QString name = quotation.project.name.trimmed();
    PdfDocument pdf(a4::pageSize(), fontResource,
                    name.isEmpty() ? kQuotationLabel : name + u' ' + kQuotationLabel);
    QPainter& painter = pdf.painter();
    PageTextWriter text(painter, pdf.fontFamily());
    const int count = quotationPageCount(quotation, a4::content().top());
    const QString head =
        (name.isEmpty() ? QString() : name + QStringLiteral(" · ")) + quotation.project.customer;
    const QString side = kQuotationLabel + u' ' + quotation.number;
    int page = 1;
    const auto frame = [&] { a4::drawFrame(text, painter, head, side, page, count); };
    drawQuotationPages(painter, text, quotation, a4::content().top(), [&] {
        // The frame must go on while the finished page is still current and before `page` moves
        // on. The last page gets no such call, hence the frame() after drawing.
        frame();
        pdf.newPage();
        ++page;
    });
    frame();
    return pdf.finish();
}

}  // namespace pavexa
