#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include "app/core/snapshot_history.h"
#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa {

inline constexpr int kHistoryLimit = 60;

// The effect scene as a document: the scene changes only through the named edits below, each an
// undo step or part of a run of edits that is one step (typing into one field, one drag), and it
// knows whether it differs from the scene last saved or opened. A fresh document holds the
// default scene and counts as saved.
//
// It also keeps the media table lean: a medium that neither the scene, an undo or redo step nor
// the copied screen refers to any more is taken out of `media` whenever a step is recorded or
// taken, once something has referred to it (one just loaded is put on its screen by the edit
// right after it arrives).
class SceneDocument {
  public:
    explicit SceneDocument(ResourceTable& media);

    const Scene& scene() const { return scene_; }

    // The edit named `what` as one undo step of its own: the scene as it is goes into the
    // history, then `change` changes it.
    void edit(const QString& what, const std::function<void(Scene&)>& change);
    // An edit that belongs to the run `run` (a field's key while it is typed into, a drag): the
    // first edit of a run records a step, the following ones of the same run join it. A run ends
    // with endRun(), an edit of its own or a step back or forth.
    void editInRun(const QString& run, const std::function<void(Scene&)>& change);
    // Starts the run `run` afresh with a step of its own, even if that run was going on.
    void startRun(const QString& run);
    void endRun() { history_.endRun(); }
    // The run going on; empty when none is.
    const QString& runKey() const { return history_.runKey(); }
    // Puts a whole scene in place as one step: an opened or recovered scene.
    void replace(const QString& what, const Scene& scene);
    // Holds `scene` with no steps to undo or redo, as a document opened with it would; the
    // saved scene stays what it was. For a start from a scene made elsewhere (a bench, a test).
    void startOver(const Scene& scene);
    // The name of the last edit made (its run for one that belongs to a run).
    const QString& lastEdit() const { return lastEdit_; }

    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    int undoCount() const { return history_.undoCount(); }
    int redoCount() const { return history_.redoCount(); }
    // Steps back or forth; false when there is no step.
    bool undo();
    bool redo();
    // Calls `visit` with every scene the history keeps (for checks of what a step refers to).
    void forEachStep(const std::function<void(const Scene&)>& visit) const { history_.forEachStep(visit); }

    // `saved` is the scene on disk: the document is unmodified while it holds it, by an edit or a
    // step back to it.
    void markSaved(const Scene& saved) { history_.markSaved(saved.copy()); }
    bool modified() const { return history_.modified(scene_); }

    // The screen Ctrl+C took; its media stay loaded while it is kept.
    void setCopiedScreen(std::optional<ScreenConfig> screen) { copiedScreen_ = std::move(screen); }
    const std::optional<ScreenConfig>& copiedScreen() const { return copiedScreen_; }

    // Releases the media nothing refers to any more; every recorded or taken step does it.
    void releaseUnusedMedia();

  private:
    bool step(bool undo);

    ResourceTable& media_;
    Scene scene_;
    SnapshotHistory<Scene> history_{kHistoryLimit};
    QString lastEdit_;
    std::optional<ScreenConfig> copiedScreen_;
    QSet<int> adoptedMedia_;  // media that something has referred to since they were loaded
};

}  // namespace pavexa
