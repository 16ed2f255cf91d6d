/*
 * Plans the whole set first and paints it afterwards. planSheets lists every sheet with its title
 * and a function that draws it, then derives the cover's index from that list; writeDrawingSet
 * runs through the list in order, one PDF page per sheet, and adds the frame. Planning ahead is
 * what lets the cover name later pages and each title block show the total. The renderDrawingSet
 * overloads do the same work on a worker thread.
 */
#include "app/drawing/export/drawing_set.h"

#include <QtConcurrent/QtConcurrentRun>

#include <functional>

#include "app/drawing/export/cover_page.h"
#include "app/drawing/export/drawing_set_tables.h"
#include "app/drawing/export/pdf_document.h"
#include "app/drawing/export/table_pages.h"
#include "app/drawing/export/title_block.h"
#include "app/drawing/export/view_page.h"
#include "app/drawing/model/form.h"

namespace pavexa {

namespace {

constexpr double kViewPaddingMm = 8;
// The smallest text of a view on paper: the port labels of a large data plan would otherwise print
// at a few tenths of a millimetre.
constexpr double kMinViewTextMm = 1.8;

// One sheet: its title in the title block and the index, and what it draws into the content area.
struct Sheet {
    QString title;
    std::function<void(QPainter&, PageTextWriter&, const QRectF& area)> draw;
    // Position in the tables list, shared by all sheets of one table; -1 for the cover and the
    // views.
    int group = -1;  // the table it continues, if any
};

void drawViewSheet(QPainter& painter, PageTextWriter& text, const DrawnView& view, const QRectF& area,
                   const QString& fontFamily) {
    const QRectF box = area.adjusted(sheet::mm(kViewPaddingMm), sheet::mm(kViewPaddingMm),
                                     -sheet::mm(kViewPaddingMm), -sheet::mm(kViewPaddingMm));
    drawViewPage(painter, text, view, box, fontFamily, sheet::mm(kMinViewTextMm));
}

QList<Sheet> planSheets(const ProjectInfo& project, const DrawModel& model, const QString& date,
                        const QList<DocTable>& tables, const QString& fontFamily) {
    QList<Sheet> sheets;
    // Holds page 1 so the positions after it are final. Its draw function is empty until the end
    // of planSheets, and calling an empty std::function throws.
    sheets.append({QStringLiteral("封面"), {}});  // drawn once the index is known
    for (const DrawView& view : drawViews()) {
        // A flat screen's plan is a plain band: no sheet of its own.
        if (view.id == ViewId::plan && !model.arc.curved()) continue;
        // drawnView runs here, while planning, and the function keeps its result, so the model is
        // not needed when the sheet is painted.
        sheets.append({view.label, [drawn = drawnView(model, view.id), fontFamily](
                                       QPainter& painter, PageTextWriter& text, const QRectF& area) {
                           drawViewSheet(painter, text, drawn, area, fontFamily);
                       }});
    }
    const int rowsPerPage = tableRowsPerPage(sheet::content());
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const DocTable& table = tables[t];
        const QList<TablePage> pages = tablePages(table.rows.size(), rowsPerPage);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const QString title = tablePageTitle(table.title, int(p), int(pages.size()));
            // The table is captured by reference, so `tables` must outlive the returned sheets;
            // page and title are copies, since they change with the loop.
            sheets.append({title,
                           [&table, page = pages[p], title](QPainter& painter, PageTextWriter& text,
                                                            const QRectF& area) {
                               drawTablePage(painter, text, table, page, title, area);
                           },
                           int(t)});
        }
    }

    // The index: one line per sheet after the cover, or per table when that does not fit.
    QList<SheetIndexEntry> perSheet, grouped;
    // Starts after the cover, and the page is the position plus one. If a table fills pages 8 to
    // 10, perSheet gets three lines and grouped a single one, opened at 8 and extended to 10.
    // Extending is right only because a table's sheets follow each other directly.
    for (qsizetype i = 1; i < sheets.size(); ++i) {
        const int page = int(i) + 1;
        perSheet.append({sheets[i].title, page, page});
        const int group = sheets[i].group;
        if (group >= 0 && sheets[i - 1].group == group)
            grouped.last().lastPage = page;
        else
            grouped.append({group >= 0 ? tables[group].title : sheets[i].title, page, page});
    }
    CoverContent cover{project, date, keyFigures(model), fittingSheetIndex(perSheet, grouped)};
    // Filled in last, because the index needs the titles and positions of all other sheets.
    sheets.first().draw = [cover = std::move(cover)](QPainter& painter, PageTextWriter& text,
                                                     const QRectF& area) {
        drawCover(painter, text, cover, area);
    };
    return sheets;
}

}  // namespace

QByteArray writeDrawingSet(const ProjectInfo& project, const DrawModel& model, const QDate& date,
                           const QList<DocTable>& tables, const QString& fontResource) {
    const QString name = project.name.trimmed();
    PdfDocument pdf(sheet::pageSize(), fontResource,
                    name.isEmpty() ? kDrawingSetTitle : name + u' ' + kDrawingSetTitle);
    QPainter& painter = pdf.painter();
    PageTextWriter text(painter, pdf.fontFamily());
    const QString day = date.toString(Qt::ISODate);
    const QList<Sheet> sheets = planSheets(project, model, day, tables, pdf.fontFamily());
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        // The cover uses the page the document opens with, so only later sheets start a new one.
        if (i > 0) pdf.newPage();
        sheets[i].draw(painter, text, sheet::content());
        // Drawn after the content, so the frame lies on top of it.
        drawSheetFrame(painter, text, {project, day, sheets[i].title, int(i) + 1, int(sheets.size())});
    }
    return pdf.finish();
}

QFuture<QByteArray> renderDrawingSet(const ProjectInfo& project, const DrawModel& model, const QDate& date,
                                     const QList<DocTable>& tables) {
    // Captures copies, so the caller's objects may change or go away while the worker runs.
    return QtConcurrent::run(
        [project, model, date, tables] { return writeDrawingSet(project, model, date, tables); });
}

QFuture<QByteArray> renderDrawingSet(const ProjectInfo& project, const DrawModel& model, const QDate& date) {
    // drawingSetTables is called inside the function, which puts its work on the worker and its
    // failures into the future.
    return QtConcurrent::run(
        [project, model, date] { return writeDrawingSet(project, model, date, drawingSetTables(model)); });
}

QString drawingSetBaseName(const DrawModel& model) {
    return exportBaseName(model, QString()) + QStringLiteral("-图纸集");
}

}  // namespace pavexa
