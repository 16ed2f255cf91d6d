/*
 * Puts the chosen view and fit zoom in the state before any drawing is tried, so they hold even
 * when generation or rendering fails.
 */
#include "app/drawing/workspace/view_switch.h"

#include <exception>

namespace pavexa {

void switchView(DrawingState& state, ViewId view) {
    state.view = view;
    state.zoom = kFitZoom;
    if (view == ViewId::power) state.powerOpen = true;
    if (view == ViewId::data) state.dataOpen = true;
    if (state.dirty) {
        if (generate(state) || !state.model) return;
        // Refused: the last drawing in the view chosen, under the refusal's message.
        try {
            state.doc = renderView(*state.model, view);
        } catch (...) {
            // This failure is swallowed so that it does not replace the refusal's message.
            state.doc.reset();
        }
        return;
    }
    if (!state.model) return;
    QString failure;
    try {
        state.doc = renderView(*state.model, view);
        return;
    } catch (const Failure& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    state.doc.reset();
    // Sends the next switch through generate() instead of straight to the model that just failed.
    state.dirty = true;
    state.error = failure;
}

}  // namespace pavexa
