#pragma once

#include <QObject>
#include <QString>

#include "app/memory/remembered_exports.h"

namespace pavexa {

class DrawingWorkspace;
class EditorState;

// Keeps the export choices of both workspaces for the user: the effect tool's resolution, video
// length and format and the drawing's PNG size. The choices of the last run are put back when it
// is made (a remembered value the select no longer offers is passed over), and a changed choice
// is written at once, so a run that ends abnormally keeps it too.
class ExportMemory : public QObject {
    Q_OBJECT
  public:
    ExportMemory(EditorState& effect, DrawingWorkspace& drawing,
                 QString path = defaultRememberedExportsPath(), QObject* parent = nullptr);

    // The choices as the workspaces hold them now.
    RememberedExports current() const;

  private:
    void restore(const RememberedExports& remembered);
    void keepIfChanged();

    EditorState& effect_;
    DrawingWorkspace& drawing_;
    QString path_;
    RememberedExports kept_;
};

}  // namespace pavexa
