#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include "app/drawing/model/form.h"

namespace pavexa {

class DrawingWorkspace;

// "保存项目" and "打开项目" (Ctrl+S, Ctrl+O in the drawing workspace): the form entries and the
// project card as a structure project file, read and written off the UI thread. A save or an open
// marks the workspace's form document saved, against which the form counts as modified; a fresh
// form counts as saved.
class ProjectFileFlow : public QObject {
    Q_OBJECT
  public:
    explicit ProjectFileFlow(DrawingWorkspace& workspace);

    // The form's entries differ from those last saved or opened (an edit or undo back to them
    // does not).
    bool modified() const;
    // The file last saved or opened; empty before either.
    const QString& path() const { return path_; }

    // Asks where to save, proposing "<项目名称 or LED结构>-<cols>x<rows>.json" in the documents
    // folder, and writes the entries as they are now; answers whether the file was written.
    QFuture<bool> saveProject();
    // Asks first over unsaved changes, then for a file; a good file replaces the form and
    // generates, a refused one is told in the error style and changes nothing.
    QFuture<void> openProject();
    // Opens the project file at `path` as openProject does once a file is chosen, asking first
    // over unsaved changes (a file of the recently opened list).
    QFuture<void> openProjectFile(const QString& path);
    // Before unsaved changes would be lost: asks "项目尚未保存" (保存 / 不保存 / 取消) and answers
    // whether to go on; "保存" goes on only once the project was saved. Without changes: yes at once.
    QFuture<bool> confirmDiscard();

  signals:
    // A save or an open changed what the form is compared with, or which file it is.
    void savedChanged();

  private:
    QFuture<void> readAndApply(const QString& path);
    void markSaved(const FormEntries& entries, const QString& path);

    DrawingWorkspace& workspace_;
    QString path_;
};

}  // namespace pavexa
