/*
 * Lays out an A3 landscape sheet and draws its frame and title block. The rectangles build on one
 * another: the frame comes from the page and its margins, the title block from the frame's bottom,
 * and the content area from what remains above, so a changed constant carries through.
 * drawSheetFrame walks titleBlockCells from left to right and pairs each cell with the value at
 * the same index.
 */
#include "app/drawing/export/title_block.h"

#include <QPen>

namespace pavexa {

namespace {

constexpr double kPageWidthMm = 420;
constexpr double kPageHeightMm = 297;
constexpr double kBindingMarginMm = 25;
constexpr double kMarginMm = 10;
constexpr double kTitleBlockHeightMm = 18;
constexpr double kLabelBandMm = 6;  // the top of each cell, where its label stands

constexpr double kFrameLinePt = 1.4;
constexpr double kBlockLinePt = 0.9;
constexpr double kCellLinePt = 0.4;
constexpr double kLabelSizePt = 8;
constexpr double kValueSizePt = 11;
constexpr double kValueMinSizePt = 6;
constexpr double kCellPaddingPt = 4;

QPen linePen(double width) {
    QPen pen(Qt::black, width);
    // Mitre joins keep the frame's corners sharp; square caps run half a pen width past each end,
    // into the lines met there.
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

}  // namespace

namespace sheet {

QSizeF pageSize() {
    return {mm(kPageWidthMm), mm(kPageHeightMm)};
}

QRectF frame() {
    // Spans 25 to 410 mm across and 10 to 287 mm down; only the left side has the wider binding
    // margin.
    return QRectF(QPointF(mm(kBindingMarginMm), mm(kMarginMm)),
                  QPointF(mm(kPageWidthMm - kMarginMm), mm(kPageHeightMm - kMarginMm)));
}

QRectF titleBlock() {
    QRectF block = frame();
    // setTop moves the top edge alone, so the block keeps the frame's bottom and spans 269 to 287
    // mm.
    block.setTop(block.bottom() - mm(kTitleBlockHeightMm));
    return block;
}

QRectF content() {
    QRectF area = frame();
    // Ends where the title block starts, which leaves a height of 259 mm.
    area.setBottom(titleBlock().top());
    return area;
}

}  // namespace sheet

QString pageNumberText(int page, int pages) {
    return QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages);
}

// The list is built on the first call and shared afterwards. Widths that do not add up to the
// frame's would end the last cell short of its right edge or beyond it.
const QList<TitleBlockCell>& titleBlockCells() {
    // 385 mm in all: the frame's width.
    static const QList<TitleBlockCell> cells = {
        {QStringLiteral("项目名称"), 90}, {QStringLiteral("客户"), 75}, {QStringLiteral("设计"), 40},
        {QStringLiteral("版本"), 22},     {QStringLiteral("日期"), 33}, {QStringLiteral("图名"), 80},
        {QStringLiteral("页码"), 45},
    };
    return cells;
}

void drawSheetFrame(QPainter& painter, PageTextWriter& text, const TitleBlockFields& fields) {
    const QRectF frame = sheet::frame();
    const QRectF block = sheet::titleBlock();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(linePen(kFrameLinePt));
    painter.drawRect(frame);
    painter.setPen(linePen(kBlockLinePt));
    painter.drawLine(block.topLeft(), block.topRight());

    // Must match titleBlockCells in order and number: the loop indexes this array by cell, and an
    // extra cell there would read past its end.
    const QString values[] = {fields.project.name,
                              fields.project.customer,
                              fields.project.designer,
                              fields.project.revision,
                              fields.date,
                              fields.sheetTitle,
                              pageNumberText(fields.page, fields.pages)};
    double left = block.left();
    qsizetype index = 0;
    for (const TitleBlockCell& cell : titleBlockCells()) {
        const QRectF box(left, block.top(), sheet::mm(cell.widthMm), block.height());
        // The first cell's left edge is already part of the frame.
        if (index > 0) {
            painter.setPen(linePen(kCellLinePt));
            painter.drawLine(box.topLeft(), box.bottomLeft());
        }
        // Of the block's 18 mm the label takes 6 and the value the 12 below.
        const QRectF labelBand(box.left(), box.top(), box.width(), sheet::mm(kLabelBandMm));
        const QRectF valueBand(box.left(), labelBand.bottom(), box.width(),
                               box.height() - labelBand.height());
        // With equal largest and smallest sizes a label is cut rather than shrunk, while a value
        // may go from 11 down to 6 points first.
        text.drawInCell(cell.label, labelBand, kLabelSizePt, kLabelSizePt, kCellPaddingPt, Qt::AlignLeft,
                        sheet::kMutedInk);
        text.drawInCell(values[index], valueBand, kValueSizePt, kValueMinSizePt, kCellPaddingPt,
                        Qt::AlignLeft);
        left = box.right();
        ++index;
    }
    painter.restore();
}

}  // namespace pavexa
