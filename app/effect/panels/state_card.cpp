/*
 * Keeps the editor state by reference, so it must outlive the card.
 */
#include "app/effect/panels/state_card.h"

namespace pavexa {

StateCard::StateCard(EditorState& state, const QString& title, QWidget* trailing)
    : PanelCard(title, trailing), state_(state) {}

}  // namespace pavexa
