#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>

#include "app/core/choice.h"
#include "app/core/failure.h"
#include "app/core/notifier.h"
#include "app/drawing/documents/doc_table.h"
#include "app/drawing/model/drawing_doc.h"
#include "app/services/dialogs/desktop.h"

namespace pavexa {

// The file content of one export, made on a worker thread: "svg" the SVG text in UTF-8, "png"
// the raster whose longer side is `pngSize`, "pdf" the paper page. Fails through the future.
QFuture<QByteArray> exportBytes(const DrawDoc& doc, const QString& format, int pngSize);

// The sizes a PNG export offers, by the longer side in pixels.
const QList<Choice>& pngSizeChoices();

// One export of the drawing workspace: makes the bytes off the UI thread, hands them to the save
// dialog, and reports the outcome as the message the workspace shows. The document is held by
// value, so the export goes on with the drawing it started with while the form is edited.
class ExportJob : public QObject {
    Q_OBJECT
  public:
    explicit ExportJob(QObject* parent = nullptr);

    bool running() const { return running_; }

    // Starts an export unless one is running; returns whether it started.
    bool start(const DrawDoc& doc, const QString& format, int pngSize, const QString& baseName);
    // The same for bytes already being made elsewhere, saved with `extension`; a saved file is
    // reported as `savedText` followed by its path.
    bool start(const QFuture<QByteArray>& bytes, const QString& extension, const QString& baseName,
               const QString& savedText = QStringLiteral("图片已保存："));
    // Exports the tables of the bill of materials, made elsewhere: the save dialog offers an XLSX
    // workbook and a CSV file, and the tables are written, off the UI thread, in the kind the
    // chosen file's extension names.
    bool startTables(const QFuture<QList<DocTable>>& tables, const QString& baseName);
    // Asks where to save with `request`, then makes the file for the chosen name on a worker and
    // writes it: for files whose kind the name says (a quotation as XLSX or PDF).
    bool startNamed(const SaveDialogRequest& request, std::function<QByteArray(const QString& path)> bytesFor,
                    const QString& savedText);

  signals:
    // The export ended: saved, cancelled or failed, with the notice for the message bar.
    void finished(const pavexa::Notice& notice);

  private:
    void bytesReady(const QFuture<QByteArray>& future);
    void tablesReady(const QFuture<QList<DocTable>>& future);
    void saved(const QFuture<SaveOutcome>& future);
    void finish(const Notice& notice);

    bool running_ = false;
    QString format_;
    QString baseName_;
    SaveWords words_;  // the saved file's path comes after words_.savedPrefix
};

}  // namespace pavexa
