#pragma once

#include <QByteArray>
#include <QDate>
#include <QFuture>
#include <QList>
#include <QString>

#include "app/core/fonts.h"
#include "app/drawing/documents/doc_table.h"
#include "app/drawing/model/model.h"
#include "app/drawing/model/project_info.h"

namespace pavexa {

// The drawing set of a structure as one PDF of A3 landscape sheets, each in a frame with a title
// block (project, customer, designer, revision, `date`, the sheet's title, "第 n 页 / 共 N 页"):
// a cover with the project fields, the key figures and an index of the later sheets; one sheet
// per view (drawViews() order, the plan only for a curved screen), the view scaled to fit; then each table,
// continued on further sheets under a repeated header row when long. A view that cannot be drawn for the
// model's inputs (invalid power inputs, a data plan that cannot be made) keeps its sheet, which says why, so
// the numbering and the index stay the same. Texts stay text, in the font at `fontResource`, embedded.
// Blocking; throws Failure when the font cannot be read or the writer fails.
QByteArray writeDrawingSet(const ProjectInfo& project, const DrawModel& model, const QDate& date,
                           const QList<DocTable>& tables, const QString& fontResource = kUiFontResource);

// writeDrawingSet on a worker thread, views drawn there too; the result throws Failure on failure.
QFuture<QByteArray> renderDrawingSet(const ProjectInfo& project, const DrawModel& model, const QDate& date,
                                     const QList<DocTable>& tables);
// The same with the model's own tables (drawingSetTables), made on the worker too: the power and
// data plans behind them take a while for a large screen.
QFuture<QByteArray> renderDrawingSet(const ProjectInfo& project, const DrawModel& model, const QDate& date);

// The proposed file name of a model's drawing set without extension:
// "LED-横装-22x24-7040x3840mm-图纸集".
QString drawingSetBaseName(const DrawModel& model);

}  // namespace pavexa
