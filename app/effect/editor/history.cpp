#include "app/effect/editor/editor_state.h"

namespace pavexa {

void EditorState::restore(bool undo) {
    if (!(undo ? document_.undo() : document_.redo())) return;
    if (!current()) selectedId = scene().screens.isEmpty() ? 0 : scene().screens.last().id;
    syncControls();
    repaint();
}

void EditorState::beginEdit(const QString& key) {
    if (editingKey_ == key && document_.runKey() == key) return;
    editingKey_ = key;
    document_.startRun(key);
}

void EditorState::endEdit() {
    editingKey_.clear();
    document_.endRun();
}

}  // namespace pavexa
