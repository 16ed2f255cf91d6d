#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "app/drawing/export/page_text.h"
#include "app/drawing/model/project_info.h"

namespace pavexa {

// The sheet of the drawing set: A3 landscape, in points, y downwards from the top left.
namespace sheet {

inline constexpr double kPointsPerMm = 72 / 25.4;
constexpr double mm(double millimetres) {
    return millimetres * kPointsPerMm;
}

// The grey of labels, notes and secondary figures on every sheet.
inline const QColor kMutedInk(0x55, 0x55, 0x55);
// The fill behind table headers.
inline const QColor kHeaderFill(0xE6, 0xEA, 0xF0);

// 420 × 297 mm.
QSizeF pageSize();
// The frame line: 25 mm from the left edge, which is bound, and 10 mm from the others, where
// printers keep their margins.
QRectF frame();
// The title block along the bottom of the frame, across its whole width.
QRectF titleBlock();
// Inside the frame above the title block: where a sheet's content goes.
QRectF content();

}  // namespace sheet

// What the title block of one sheet says.
struct TitleBlockFields {
    ProjectInfo project;
    QString date;        // "2025-03-14"
    QString sheetTitle;  // 图名
    int page = 1;
    int pages = 1;
};

// "第 3 页 / 共 12 页".
QString pageNumberText(int page, int pages);

// The title block's cells from left to right: the label printed in each, and its width in mm.
struct TitleBlockCell {
    QString label;
    double widthMm;
};
const QList<TitleBlockCell>& titleBlockCells();

// Draws the frame and the title block of one sheet. A value too long for its cell is set
// smaller, and cut short with "…" only when even the smallest size does not fit.
void drawSheetFrame(QPainter& painter, PageTextWriter& text, const TitleBlockFields& fields);

}  // namespace pavexa
