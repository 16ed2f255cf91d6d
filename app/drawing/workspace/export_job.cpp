/*
 * Takes one export from its source to a closing notice. The start functions claim the job through
 * running_ and wait on a future; bytes and tables are made before the save dialog opens, whereas
 * startNamed asks for the name first. The paths meet in saved and finish, which frees the job and
 * reports.
 */
#include "app/drawing/workspace/export_job.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>

#include "app/core/async.h"
#include "app/drawing/documents/table_file.h"
#include "app/drawing/export/pdf_export.h"
#include "app/services/dialogs/save_report.h"

namespace pavexa {

namespace {

const QString kFailurePrefix = QStringLiteral("导出失败：");

}  // namespace

QFuture<QByteArray> exportBytes(const DrawDoc& doc, const QString& format, int pngSize) {
    if (format == QLatin1String("png")) return doc.toPng(pngSize);
    if (format == QLatin1String("pdf")) return renderPdf(doc);
    // Any format other than "png" and "pdf" ends up here as SVG. The capture by value gives the
    // worker its own document.
    return QtConcurrent::run([doc] { return doc.toSvg().toUtf8(); });
}

const QList<Choice>& pngSizeChoices() {
    static const QList<Choice> sizes{{QStringLiteral("2400"), QStringLiteral("2400 px")},
                                     {QStringLiteral("4800"), QStringLiteral("4800 px")},
                                     {QStringLiteral("8000"), QStringLiteral("8000 px")}};
    return sizes;
}

ExportJob::ExportJob(QObject* parent) : QObject(parent) {}

bool ExportJob::start(const DrawDoc& doc, const QString& format, int pngSize, const QString& baseName) {
    // Checked here as well as in the overload below, because exportBytes starts working as soon as
    // it is called: a refused export would still render.
    if (running_) return false;
    return start(exportBytes(doc, format, pngSize), format, baseName);
}

bool ExportJob::start(const QFuture<QByteArray>& bytes, const QString& extension, const QString& baseName,
                      const QString& savedText) {
    if (running_) return false;
    running_ = true;
    format_ = extension;
    baseName_ = baseName;
    // Kept until the dialog is done, when saved builds the notice from them.
    words_ = {savedText, kFailurePrefix};
    whenDone(bytes, this, [this](QFuture<QByteArray> made) { bytesReady(made); });
    return true;
}

bool ExportJob::startTables(const QFuture<QList<DocTable>>& tables, const QString& baseName) {
    if (running_) return false;
    running_ = true;
    // format_ is left alone, as the file's extension is chosen in the dialog.
    baseName_ = baseName;
    words_ = {QStringLiteral("物料清单已保存："), kFailurePrefix};
    whenDone(tables, this, [this](QFuture<QList<DocTable>> made) { tablesReady(made); });
    return true;
}

bool ExportJob::startNamed(const SaveDialogRequest& request,
                           std::function<QByteArray(const QString& path)> bytesFor,
                           const QString& savedText) {
    if (running_) return false;
    running_ = true;
    words_ = {savedText, kFailurePrefix};
    whenDone(saveFileDialog(request, std::move(bytesFor)), this,
             [this](QFuture<SaveOutcome> outcome) { saved(outcome); });
    return true;
}

void ExportJob::bytesReady(const QFuture<QByteArray>& future) {
    // A failure with a text is reported first. A future that was cancelled or holds no result must
    // be caught next, since result() below needs one.
    if (const QString failure = failureText(future); !failure.isEmpty())
        return finish({kFailurePrefix + failure, true});
    if (future.isCanceled() || future.resultCount() == 0)
        return finish({kFailurePrefix + QStringLiteral("已中断"), true});
    whenDone(saveFileDialog(future.result(), format_, baseName_, false), this,
             [this](QFuture<SaveOutcome> outcome) { saved(outcome); });
}

void ExportJob::tablesReady(const QFuture<QList<DocTable>>& future) {
    if (const QString failure = failureText(future); !failure.isEmpty())
        return finish({kFailurePrefix + failure, true});
    if (future.isCanceled() || future.resultCount() == 0)
        return finish({kFailurePrefix + QStringLiteral("已中断"), true});
    // The order of the extension list counts: the first must be the XLSX one and the last the CSV
    // one, to match the labels.
    SaveDialogRequest request = saveDialogRequest(kTableFileExtensions.first(), baseName_, false);
    request.typeLabel = QStringLiteral("XLSX 表格");
    request.otherTypes = {{QStringLiteral("CSV 表格"), kTableFileExtensions.last()}};
    // The kind of file is known only once the user has named it.
    QFuture<SaveOutcome> saving = saveFileDialog(
        request, [tables = future.result()](const QString& path) { return tableFileBytes(tables, path); });
    whenDone(saving, this, [this](QFuture<SaveOutcome> outcome) { saved(outcome); });
}

void ExportJob::saved(const QFuture<SaveOutcome>& future) {
    finish(saveNotice(future, words_));
}

void ExportJob::finish(const Notice& notice) {
    // Cleared before the signal, so that a slot may start the next export at once.
    running_ = false;
    emit finished(notice);
}

}  // namespace pavexa
