#include "app/effect/editor/editor_state.h"

#include <QSet>

namespace pavexa {

namespace {

void collectMedia(const Scene& scene, QSet<int>& ids) {
    if (scene.backgroundId) ids.insert(*scene.backgroundId);
    for (const ScreenConfig& screen : scene.screens)
        if (screen.mediaId) ids.insert(*screen.mediaId);
}

}  // namespace

void EditorState::checkpoint() {
    undoStack.append(scene.copy());
    while (undoStack.size() > kHistoryLimit)
        undoStack.removeFirst();
    redoStack.clear();
    releaseUnusedMedia();
}

void EditorState::releaseUnusedMedia() {
    QSet<int> used;
    collectMedia(scene, used);
    for (const QList<Scene>* history : {&undoStack, &redoStack})
        for (const Scene& step : *history)
            collectMedia(step, used);
    if (copiedScreen_ && copiedScreen_->mediaId) used.insert(*copiedScreen_->mediaId);
    // A medium is released only once something has used it: one just loaded is put on its
    // screen right after the checkpoint of that change.
    for (auto it = resources.begin(); it != resources.end();) {
        if (used.contains(it.key())) {
            adoptedMedia_.insert(it.key());
            ++it;
        } else if (adoptedMedia_.remove(it.key())) {
            it = resources.erase(it);
        } else {
            ++it;
        }
    }
}

void EditorState::restore(bool undo) {
    QList<Scene>& source = undo ? undoStack : redoStack;
    QList<Scene>& target = undo ? redoStack : undoStack;
    if (source.isEmpty()) return;
    target.append(scene.copy());
    scene = source.takeLast();
    // Nothing is forgotten here, but what the steps refer to counts as used from now on.
    releaseUnusedMedia();
    if (!current()) selectedId = scene.screens.isEmpty() ? 0 : scene.screens.last().id;
    syncControls();
    repaint();
}

void EditorState::beginEdit(const QString& key) {
    if (editingKey == key) return;
    checkpoint();
    editingKey = key;
}

void EditorState::endEdit() {
    editingKey.clear();
}

}  // namespace pavexa
