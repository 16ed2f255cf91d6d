#include "app/effect/editor/editor_state.h"

namespace pavexa {

void EditorState::checkpoint() {
    undoStack.append(scene.copy());
    while (undoStack.size() > kHistoryLimit)
        undoStack.removeFirst();
    redoStack.clear();
}

void EditorState::restore(bool undo) {
    QList<Scene>& source = undo ? undoStack : redoStack;
    QList<Scene>& target = undo ? redoStack : undoStack;
    if (source.isEmpty()) return;
    target.append(scene.copy());
    scene = source.takeLast();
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
