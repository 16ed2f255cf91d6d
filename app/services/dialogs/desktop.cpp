/*
 * Runs the file dialogs and the steps that follow them as chains of futures. Requests start from
 * default folders; askSavePath and askOpenPath swap in the last folder used for that kind, ask
 * whichever dialogs fileDialogs() returns, and record the folder of the answer. saveFileDialog
 * adds the write on a worker thread, while confirmDiscard and afterConfirmed decide whether a
 * caller's next step runs. The remembered folders and the replacement dialogs are shared by the
 * whole process.
 */
#include "app/services/dialogs/desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QtConcurrent/QtConcurrent>

#include "app/core/async.h"
#include "app/core/file_writing.h"
#include "app/services/dialogs/native_file_dialogs.h"

namespace pavexa {

namespace {

FileDialogs* replacementDialogs = nullptr;

}  // namespace

QString home() {
    for (const char* name : {"HOME", "USERPROFILE"})
        if (qEnvironmentVariableIsSet(name)) return qEnvironmentVariable(name);
    return QStringLiteral(".");
}

QString defaultDirectory(bool video) {
    return home() + QDir::separator() + (video ? QStringLiteral("Videos") : QStringLiteral("Pictures"));
}

QString documentsDirectory() {
    return home() + QDir::separator() + QStringLiteral("Documents");
}

// For "png", "plan" and false this proposes "plan.png" labelled "PNG 图纸", in the pictures folder.
SaveDialogRequest saveDialogRequest(const QString& extension, const QString& baseName, bool video) {
    return {defaultDirectory(video), baseName + QLatin1Char('.') + extension,
            extension.toUpper() + (video ? QStringLiteral(" 视频") : QStringLiteral(" 图纸")), extension,
            video ? FileKind::Video : FileKind::Picture};
}

OpenDialogRequest openDialogRequest(bool video) {
    if (video)
        return {QStringLiteral("视频"),
                {"mp4", "webm", "mov", "m4v", "avi", "mkv"},
                FileKind::Video,
                defaultDirectory(true)};
    return {QStringLiteral("图片"),
            {"png", "jpg", "jpeg", "gif", "bmp", "webp"},
            FileKind::Picture,
            defaultDirectory(false)};
}

namespace {

// Written from the UI thread, read there too; the lock only guards against a worker's answer.
QMutex foldersLock;
QHash<FileKind, QString> lastFolders;

QString folderFor(FileKind kind, const QString& fallback) {
    QMutexLocker lock(&foldersLock);
    return lastFolders.value(kind, fallback);
}

// Passes the answer through unchanged. A chosen "/a/b/plan.png" stores "/a/b" for its kind; a
// cancelled dialog leaves the earlier folder in place. The continuation has no context object, so
// it may run on the thread that delivers the answer, hence the lock.
QFuture<std::optional<QString>> remembered(QFuture<std::optional<QString>> answer, FileKind kind) {
    return answer.then([kind](const std::optional<QString>& path) {
        if (path) {
            QMutexLocker lock(&foldersLock);
            lastFolders.insert(kind, QFileInfo(*path).absolutePath());
        }
        return path;
    });
}

}  // namespace

// The request is taken by value because its directory is replaced before it is shown.
QFuture<std::optional<QString>> askSavePath(SaveDialogRequest request) {
    request.directory = folderFor(request.kind, request.directory);
    return remembered(fileDialogs().askSavePath(request), request.kind);
}

QFuture<std::optional<QString>> askOpenPath(OpenDialogRequest request) {
    request.directory = folderFor(request.kind, request.directory);
    return remembered(fileDialogs().askOpenPath(request), request.kind);
}

void forgetDialogFolders() {
    QMutexLocker lock(&foldersLock);
    lastFolders.clear();
}

// Looked up at each call, so a replacement takes effect from the next dialog on.
FileDialogs& fileDialogs() {
    return replacementDialogs ? *replacementDialogs : nativeFileDialogs();
}

FileDialogs* setFileDialogs(FileDialogs* dialogs) {
    return std::exchange(replacementDialogs, dialogs);
}

// The handler itself returns a future, since saving may take time; unwrap() flattens the nested
// result into one QFuture<bool>.
QFuture<bool> confirmDiscard(QObject* owner, const QString& title, const QString& text,
                             std::function<QFuture<bool>()> save) {
    return whenDone(fileDialogs().askUnsaved(title, text), owner,
                    [save = std::move(save)](QFuture<UnsavedAnswer> answered) {
                        // A future that ended without a result, such as a cancelled one, counts as
                        // Cancel, so unsaved work is not given up by accident.
                        const UnsavedAnswer answer =
                            answered.resultCount() > 0 ? answered.result() : UnsavedAnswer::Cancel;
                        if (answer == UnsavedAnswer::Save) return save();
                        // Discard answers true and Cancel false, without waiting.
                        return QtFuture::makeReadyFuture(answer == UnsavedAnswer::Discard);
                    })
        .unwrap();
}

QFuture<void> afterConfirmed(QObject* owner, QFuture<bool> proceed, std::function<QFuture<void>()> next) {
    return whenDone(proceed, owner,
                    [next = std::move(next)](QFuture<bool> answered) {
                        // The count is tested first because result() must not be called on a
                        // future that holds none.
                        if (answered.resultCount() == 0 || !answered.result())
                            return QtFuture::makeReadyFuture();
                        return next();
                    })
        .unwrap();
}

// The bytes are captured by value, so they outlive this call while the dialog is open.
QFuture<SaveOutcome> saveFileDialog(const QByteArray& bytes, const QString& extension,
                                    const QString& baseName, bool video) {
    return saveFileDialog(saveDialogRequest(extension, baseName, video),
                          [bytes](const QString&) { return bytes; });
}

QFuture<SaveOutcome> saveFileDialog(const SaveDialogRequest& request,
                                    std::function<QByteArray(const QString& path)> bytesFor) {
    // Launch::Async moves the continuation to a pool thread. bytesFor runs there as well, so it
    // must not touch widgets and must own whatever it uses.
    return askSavePath(request).then(QtFuture::Launch::Async,
                                     [bytesFor = std::move(bytesFor)](const std::optional<QString>& path) {
                                         SaveOutcome outcome;
                                         // An outcome with neither path nor error is what
                                         // cancelled() reports.
                                         if (!path) return outcome;
                                         outcome.error = writeFileAtomically(*path, bytesFor(*path));
                                         // The path is set only after a successful write, so it
                                         // never accompanies an error.
                                         if (!outcome.failed()) outcome.path = path;
                                         return outcome;
                                     });
}

QFuture<std::optional<QString>> openMediaDialog(bool video) {
    return askOpenPath(openDialogRequest(video));
}

}  // namespace pavexa
