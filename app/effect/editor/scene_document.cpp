#include "app/effect/editor/scene_document.h"

namespace pavexa {

namespace {

void collectMedia(const ScreenConfig& screen, QSet<int>& ids) {
    for (const std::optional<int>& id : {screen.mediaId, screen.asidePictureId, screen.asideVideoId})
        if (id) ids.insert(*id);
}

void collectMedia(const Scene& scene, QSet<int>& ids) {
    if (scene.backgroundId) ids.insert(*scene.backgroundId);
    for (const ScreenConfig& screen : scene.screens)
        collectMedia(screen, ids);
}

}  // namespace

SceneDocument::SceneDocument(ResourceTable& media) : media_(media) {
    markSaved(scene_);
}

void SceneDocument::edit(const QString& what, const std::function<void(Scene&)>& change) {
    // The media are weighed before the change, as the step holding the scene before it is taken.
    history_.record(scene_.copy());
    releaseUnusedMedia();
    lastEdit_ = what;
    change(scene_);
}

void SceneDocument::editInRun(const QString& run, const std::function<void(Scene&)>& change) {
    // A drag edits on every pointer move: the scene is copied only when a step is recorded.
    const bool goesOn = !run.isEmpty() && history_.runKey() == run;
    if (!goesOn && history_.recordRun(run, scene_.copy())) releaseUnusedMedia();
    lastEdit_ = run;
    change(scene_);
}

void SceneDocument::startRun(const QString& run) {
    history_.endRun();
    editInRun(run, [](Scene&) {});
}

void SceneDocument::replace(const QString& what, const Scene& scene) {
    edit(what, [&scene](Scene& current) { current = scene.copy(); });
}

void SceneDocument::startOver(const Scene& scene) {
    scene_ = scene.copy();
    history_.clear();
    lastEdit_.clear();
}

bool SceneDocument::undo() {
    return step(true);
}

bool SceneDocument::redo() {
    return step(false);
}

bool SceneDocument::step(bool undo) {
    std::optional<Scene> next = undo ? history_.undo(scene_.copy()) : history_.redo(scene_.copy());
    if (!next) return false;
    scene_ = std::move(*next);
    // Nothing is forgotten here, but what the steps refer to counts as used from now on.
    releaseUnusedMedia();
    return true;
}

void SceneDocument::releaseUnusedMedia() {
    QSet<int> used;
    collectMedia(scene_, used);
    history_.forEachStep([&used](const Scene& step) { collectMedia(step, used); });
    if (copiedScreen_) collectMedia(*copiedScreen_, used);
    // A medium is released only once something has used it: one just loaded is put on its
    // screen right after the step of that change is recorded.
    for (auto it = media_.begin(); it != media_.end();) {
        if (used.contains(it.key())) {
            adoptedMedia_.insert(it.key());
            ++it;
        } else if (adoptedMedia_.remove(it.key())) {
            it = media_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pavexa
