#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// File dialogs and default folders shared by both workspaces.
//
// Every call starts on the UI thread and answers through a QFuture instead of blocking: the
// dialogs are shown window-modal without a nested event loop, and the bytes are written on a
// worker thread. Widgets wait for the answers with whenDone (app/core/async.h).

namespace pavexa {

// The user's home folder: "HOME" if set, else "USERPROFILE", else "." (the current folder).
QString home();

// The folder save dialogs open in: home joined with "Videos" for videos, "Pictures" otherwise.
QString defaultDirectory(bool video);

// The folder of documents such as structure projects: home joined with "Documents".
QString documentsDirectory();

// The kinds of file whose dialogs remember their folder apart during a run.
enum class FileKind { Picture, Video, Scene, Project };

// A further kind of file a save dialog offers: "CSV 表格" for "csv".
struct FileType {
    QString label;
    QString pattern;  // the extension, without a dot

    bool operator==(const FileType&) const = default;
};

// What a save dialog is asked to show.
struct SaveDialogRequest {
    QString directory;      // initial folder
    QString suggestedName;  // base name + "." + extension
    QString typeLabel;      // "PNG 图纸", "MP4 视频", ...
    QString pattern;        // the proposed extension, without a dot
    FileKind kind = FileKind::Picture;
    QList<FileType> otherTypes;  // offered after the proposed one; the chosen path tells which
};

// What an open dialog is asked to show: one group of accepted extensions, in order.
struct OpenDialogRequest {
    QString groupLabel;      // "图片" or "视频"
    QStringList extensions;  // without dots
    FileKind kind = FileKind::Picture;
    QString directory;  // initial folder
};

SaveDialogRequest saveDialogRequest(const QString& extension, const QString& baseName, bool video);
OpenDialogRequest openDialogRequest(bool video);

// The answer to "save the changes first?".
enum class UnsavedAnswer { Save, Discard, Cancel };

// The native dialogs, behind one seam that tests replace. Each answers the chosen path exactly as
// the user gave it, or nothing when the dialog was cancelled.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    virtual QFuture<std::optional<QString>> askSavePath(const SaveDialogRequest& request) = 0;
    virtual QFuture<std::optional<QString>> askOpenPath(const OpenDialogRequest& request) = 0;
    // Asks whether to save unsaved work before it would be lost: titled `title` ("场景尚未保存"),
    // with "保存", "不保存" and "取消"; closing the question counts as "取消".
    virtual QFuture<UnsavedAnswer> askUnsaved(const QString& title, const QString& text) = 0;
    // Asks a question with two answers: true for `accept`, false for `reject`, nothing when the
    // question was closed without an answer.
    virtual QFuture<std::optional<bool>> askChoice(const QString& title, const QString& text,
                                                   const QString& accept, const QString& reject) = 0;
};

// Asks the dialogs in use whether to save unsaved work first (see FileDialogs::askUnsaved) and
// answers whether the caller may go on: after `save` has answered true, at once for "不保存",
// never for "取消". The steps run only while `owner` exists.
QFuture<bool> confirmDiscard(QObject* owner, const QString& title, const QString& text,
                             std::function<QFuture<bool>()> save);
// Runs `next` once `proceed` (a confirmDiscard) has answered that the caller may go on; done at
// once otherwise. The step runs only while `owner` exists.
QFuture<void> afterConfirmed(QObject* owner, QFuture<bool> proceed, std::function<QFuture<void>()> next);

// The dialogs in use: the native ones unless replaced.
FileDialogs& fileDialogs();

// Replaces the dialogs (tests); nullptr brings back the native ones. The caller keeps ownership
// and must restore before destroying its replacement. Returns the replacement in effect before.
FileDialogs* setFileDialogs(FileDialogs* dialogs);

// Ask the dialogs in use, starting in the folder where the user last chose a file of the request's
// kind during this run (the request's own folder the first time), and remember the new answer's.
QFuture<std::optional<QString>> askSavePath(SaveDialogRequest request);
QFuture<std::optional<QString>> askOpenPath(OpenDialogRequest request);
// Forgets the remembered folders (tests start each case from the defaults).
void forgetDialogFolders();

// The outcome of a save: cancelled, saved at `path`, or failed with `error`.
struct SaveOutcome {
    std::optional<QString> path;  // the written file; nothing when cancelled or failed
    QString error;                // description of a failed write; empty otherwise

    bool failed() const { return !error.isEmpty(); }
    bool cancelled() const { return !failed() && !path.has_value(); }
};

// Asks where to save already encoded content ("png", "svg", "pdf", "mp4", "webm", ...) under the
// proposed name baseName.extension in defaultDirectory(video), then writes it there atomically.
// The chosen path is taken as given: no extension is added.
QFuture<SaveOutcome> saveFileDialog(const QByteArray& bytes, const QString& extension,
                                    const QString& baseName, bool video);
// Asks where to save with `request`, then writes what `bytesFor` makes for the chosen path there
// atomically, on a worker: for files whose content depends on the name the user typed.
QFuture<SaveOutcome> saveFileDialog(const SaveDialogRequest& request,
                                    std::function<QByteArray(const QString& path)> bytesFor);

// Asks for one existing picture (or video) file; answers its path or nothing. The file is not read.
QFuture<std::optional<QString>> openMediaDialog(bool video);

}  // namespace pavexa
