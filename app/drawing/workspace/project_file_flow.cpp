/*
 * Saves the form's entries as a JSON project file and loads them back, tracking which entries and
 * which path count as saved. Both ways to open pass confirmDiscard first, which may itself run
 * saveProject, and then meet in readAndApply. A successful save or open ends in markSaved, and the
 * outcome is told through the workspace's notifier. The steps are chained as futures, so a caller
 * gets its answer only when the whole chain has ended.
 */
#include "app/drawing/workspace/project_file_flow.h"

#include <QFileInfo>
#include <QtConcurrent>

#include "app/core/async.h"
#include "app/core/failure.h"
#include "app/core/notifier.h"
#include "app/drawing/model/project_file.h"
#include "app/drawing/workspace/drawing_workspace.h"
#include "app/services/dialogs/desktop.h"
#include "app/services/dialogs/save_report.h"

namespace pavexa {

namespace {

const QString kExtension = QStringLiteral("json");

QFuture<void> done() {
    return QtFuture::makeReadyFuture();
}

}  // namespace

ProjectFileFlow::ProjectFileFlow(DrawingWorkspace& workspace) : QObject(&workspace), workspace_(workspace) {}

bool ProjectFileFlow::modified() const {
    return workspace_.modified();
}

// Takes the entries that are in the file instead of reading the form, which may have changed
// since. The path is set before the signal, so listeners already see the new one.
void ProjectFileFlow::markSaved(const FormEntries& entries, const QString& path) {
    workspace_.markSaved(entries);
    path_ = path;
    emit savedChanged();
}

QFuture<bool> ProjectFileFlow::saveProject() {
    // The entries as they are when the user asks; edits made while the dialog is open stay unsaved.
    const FormEntries entries = formEntries(workspace_.state());
    const SaveDialogRequest request{documentsDirectory(), projectFileBaseName(entries) + u'.' + kExtension,
                                    QStringLiteral("JSON 项目"), kExtension, FileKind::Project};
    // The lambda holds its own copy of the entries and ignores the path, as JSON is the one format
    // offered.
    QFuture<SaveOutcome> saving =
        saveFileDialog(request, [entries](const QString&) { return projectFileJson(entries); });
    return whenDone(saving, this, [this, entries](QFuture<SaveOutcome> saved) {
        const Notice notice =
            saveNotice(saved, {QStringLiteral("项目已保存："), QStringLiteral("项目保存失败：")});
        workspace_.notifier()->notify(notice.text, notice.error);
        // The absence of an error is not enough: a dismissed dialog yields no path. The count is
        // checked first because result() needs a result to be there.
        const bool written = !notice.error && saved.resultCount() > 0 && saved.result().path;
        // If the name changes from A to B while the dialog is open, the file holds A, A is marked
        // saved and the form still counts as modified.
        if (written) markSaved(entries, *saved.result().path);
        return written;
    });
}

QFuture<bool> ProjectFileFlow::confirmDiscard() {
    if (!modified()) return QtFuture::makeReadyFuture(true);
    // The qualifier is needed: inside the class the plain name finds this member and not the free
    // function.
    return pavexa::confirmDiscard(this, QStringLiteral("项目尚未保存"),
                                  QStringLiteral("当前项目有未保存的修改，是否先保存？"),
                                  [this] { return saveProject(); });
}

QFuture<void> ProjectFileFlow::openProject() {
    return afterConfirmed(this, confirmDiscard(), [this] {
        const OpenDialogRequest request{
            QStringLiteral("项目"), {kExtension}, FileKind::Project, documentsDirectory()};
        // The callback returns a future itself, so unwrap() flattens the two; without it the
        // result would be ready before the file had been read.
        return whenDone(askOpenPath(request), this,
                        [this](QFuture<std::optional<QString>> chosen) {
                            const std::optional<QString> path = chosenPath(chosen);
                            return path ? readAndApply(*path) : done();
                        })
            .unwrap();
    });
}

QFuture<void> ProjectFileFlow::openProjectFile(const QString& path) {
    return afterConfirmed(this, confirmDiscard(), [this, path] { return readAndApply(path); });
}

QFuture<void> ProjectFileFlow::readAndApply(const QString& path) {
    // Runs on a pool thread with its own copy of the path; an exception thrown there travels in
    // the future.
    QFuture<FormEntries> reading = QtConcurrent::run([path] { return readProjectFile(path); });
    return whenDone(reading, this, [this, path](QFuture<FormEntries> read) {
        // Checked before result(), which would throw a stored exception again.
        const QString failure = failureText(read);
        if (!failure.isEmpty()) {
            workspace_.notifier()->notify(QStringLiteral("打开项目失败：") + failure, true);
            return;
        }
        const FormEntries entries = read.result();
        // The form is filled before markSaved, so listeners to savedChanged find the new entries
        // already in place.
        workspace_.putEntries(entries);
        markSaved(entries, path);
        workspace_.notifier()->notify(QStringLiteral("已打开项目：") + QFileInfo(path).fileName());
    });
}

}  // namespace pavexa
