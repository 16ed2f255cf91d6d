/*
 * Runs an export in two asynchronous steps, making the bytes and then offering them to a save
 * dialog, and reports the outcome with one signal. start gives the first watcher its future;
 * bytesReady ends the job or passes the bytes to the second watcher, and saved ends it from there.
 * running_ is set in start and cleared in finish, so a path that skipped finish would block later
 * exports.
 */
#include "app/drawing/export_job.h"

#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

#include "app/drawing/pdf_export.h"

namespace pavexa {

namespace {

const QString kFailurePrefix = QStringLiteral("导出失败：");

QString describe(const std::exception& failure) {
    if (const auto* render = dynamic_cast<const RenderError*>(&failure)) return render->message();
    return QString::fromUtf8(failure.what());
}

}  // namespace

QFuture<QByteArray> exportBytes(const DrawDoc& doc, const QString& format, int pngSize) {
    if (format == QLatin1String("png")) return doc.toPng(pngSize);
    if (format == QLatin1String("pdf")) return renderPdf(doc);
    // A format other than png and pdf comes out as SVG. The lambda holds its own copy of the
    // document, because the worker may still run when the caller's reference is gone.
    return QtConcurrent::run([doc] { return doc.toSvg().toUtf8(); });
}

// Reads the failure by letting it be thrown again; an empty text means nothing was thrown.
// QUnhandledException is itself a std::exception, so its handler must come first or the wrapper
// would be described instead of the original.
QString failureDescription(const std::function<void()>& rethrow) {
    try {
        rethrow();
    } catch (const QUnhandledException& unhandled) {
        // Worker code threw something that is no QException; Qt keeps the original.
        try {
            // A null exception pointer must not be rethrown; it falls through to the unknown
            // error, as does a thrown value that is no std::exception.
            if (unhandled.exception()) std::rethrow_exception(unhandled.exception());
        } catch (const std::exception& failure) {
            return describe(failure);
        } catch (...) {
        }
        return QStringLiteral("未知错误");
    } catch (const std::exception& failure) {
        return describe(failure);
    }
    return {};
}

// The watchers are connected before they get a future, so that one which finishes at once is not
// missed.
ExportJob::ExportJob(QObject* parent) : QObject(parent) {
    connect(&bytes_, &QFutureWatcherBase::finished, this, &ExportJob::bytesReady);
    connect(&save_, &QFutureWatcherBase::finished, this, &ExportJob::saved);
}

bool ExportJob::start(const DrawDoc& doc, const QString& format, int pngSize, const QString& baseName) {
    if (running_) return false;
    running_ = true;
    format_ = format;
    baseName_ = baseName;
    bytes_.setFuture(exportBytes(doc, format, pngSize));
    return true;
}

void ExportJob::bytesReady() {
    const QFuture<QByteArray> future = bytes_.future();
    if (const QString failure = failureDescription(future); !failure.isEmpty())
        return finish(kFailurePrefix + failure, true);
    // A cancelled future can finish without an exception and without a result, so this is checked
    // before result() is read.
    if (future.isCanceled() || future.resultCount() == 0)
        return finish(kFailurePrefix + QStringLiteral("已中断"), true);
    save_.setFuture(saveFileDialog(future.result(), format_, baseName_, false));
}

void ExportJob::saved() {
    const QFuture<SaveOutcome> future = save_.future();
    if (const QString failure = failureDescription(future); !failure.isEmpty())
        return finish(kFailurePrefix + failure, true);
    // No result here counts as the user's cancel and not as an error, unlike in bytesReady.
    if (future.isCanceled() || future.resultCount() == 0) return finish(QStringLiteral("已取消保存"), false);
    const SaveOutcome outcome = future.result();
    if (outcome.failed()) return finish(kFailurePrefix + outcome.error, true);
    if (outcome.cancelled()) return finish(QStringLiteral("已取消保存"), false);
    finish(QStringLiteral("图片已保存：") + *outcome.path, false);
}

void ExportJob::finish(const QString& message, bool error) {
    // Cleared before the signal, so that a directly connected slot can already start the next
    // export.
    running_ = false;
    emit finished(message, error);
}

}  // namespace pavexa
