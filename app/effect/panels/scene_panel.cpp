/*
 * Stacks a fixed set of cards under a title and keeps them current through two signals of the
 * editor state: changed refreshes the cards, while controlsSynced rewrites the field texts.
 * Refreshing therefore never goes through syncFieldTexts here.
 */
#include "app/effect/panels/scene_panel.h"

#include <QVBoxLayout>

#include "app/effect/editor/editor_state.h"
#include "app/effect/panels/foreground_card.h"
#include "app/effect/panels/scene_cards.h"
#include "app/effect/panels/state_card.h"

namespace pavexa {

ScenePanel::ScenePanel(EditorState& state, SceneFileFlow& sceneFiles, int width, QWidget* parent)
    : Sidebar(width, parent), state_(state) {
    setObjectName(QStringLiteral("ScenePanel"));
    content()->addWidget(sideTitle(QStringLiteral("整体配置"), QStringLiteral("SCENE")));
    cards_ = {new SceneFileCard(state, sceneFiles),
              new BackgroundCard(state),
              new ForegroundCard(state),
              new AmbientCard(state),
              new CanvasSizeCard(state),
              new EditOptionsCard(state),
              new HelpCard(state)};
    for (StateCard* card : cards_)
        content()->addWidget(card);
    finish();
    connect(&state_, &EditorState::changed, this, &ScenePanel::refresh);
    connect(&state_, &EditorState::controlsSynced, this, [this] { syncFieldTexts(this, state_); });
    // The connections cover only later signals, so the starting state is shown by hand, once the
    // cards are in the column.
    syncFieldTexts(this, state_);
    refresh();
}

void ScenePanel::refresh() {
    for (StateCard* card : cards_)
        card->refresh();
}

}  // namespace pavexa
