#pragma once

#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "app/drawing/export/page_text.h"
#include "app/drawing/model/model.h"
#include "app/drawing/model/project_info.h"
#include "app/drawing/model/stat_row.h"

namespace pavexa {

// The set's own name: the cover's title when the project has none.
inline const QString kDrawingSetTitle = QStringLiteral("LED显示屏结构图纸集");

// The key figures of a structure, taken from the rows the statistics card shows (structure,
// power, data and mains) and the steel total: size, resolution, weight, power, cards, ports,
// circuits. Figures of a layer whose inputs are invalid are left out, as the card leaves them out.
QList<StatRow> keyFigures(const DrawModel& model);

// One line of the sheet index: a title and the pages it stands for.
struct SheetIndexEntry {
    QString title;
    int firstPage = 0;
    int lastPage = 0;  // equal to firstPage for a single sheet

    bool operator==(const SheetIndexEntry&) const = default;
};

// "7" or "7–12".
QString sheetIndexPages(const SheetIndexEntry& entry);

// How many index lines the cover holds.
int sheetIndexCapacity();

// The index the cover shows: `perSheet` (one line per sheet) when it fits the capacity, else
// `grouped` (a table's sheets on one line); when even that is too long, its first lines and a
// last one "……" for the rest.
QList<SheetIndexEntry> fittingSheetIndex(const QList<SheetIndexEntry>& perSheet,
                                         const QList<SheetIndexEntry>& grouped);

// What the cover shows.
struct CoverContent {
    ProjectInfo project;
    QString date;
    QList<StatRow> figures;
    QList<SheetIndexEntry> index;
};

// Draws the cover into `area`: the project's name as the title, the project fields and the key
// figures on the left, the sheet index on the right (in two columns when long).
void drawCover(QPainter& painter, PageTextWriter& text, const CoverContent& cover, const QRectF& area);

}  // namespace pavexa
