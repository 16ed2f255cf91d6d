/*
 * Builds the right column and keeps it in step with the editor state. The cards that need a
 * selected screen are held in two lists: screenCards_ decides what is shown or hidden, and cards_
 * holds the whole column for layout and refreshing. Field texts follow the separate controlsSynced
 * signal.
 */
#include "app/effect/panels/screen_panel.h"

#include <QVBoxLayout>

#include "app/effect/editor/editor_state.h"
#include "app/effect/panels/annotation_cards.h"
#include "app/effect/panels/content_card.h"
#include "app/effect/panels/export_card.h"
#include "app/effect/panels/led_card.h"
#include "app/effect/panels/screen_cards.h"
#include "app/effect/panels/state_card.h"

namespace pavexa {

ScreenPanel::ScreenPanel(EditorState& state, ExportFlow& flow, int width, QWidget* parent)
    : Sidebar(width, parent), state_(state) {
    setObjectName(QStringLiteral("ScreenPanel"));
    content()->addWidget(sideTitle(QStringLiteral("屏体配置与导出"), QStringLiteral("SCREEN")));
    screenCards_ = {new PositionCard(state), new ContentCard(state), new LedCard(state),
                    new BorderCard(state), new DimensionCard(state)};
    // The order of these appends is the order on screen, with the selected screen's cards in the
    // middle.
    cards_ = {new ScreenListCard(state)};
    cards_ += screenCards_;
    cards_ += {new CustomAnnotationCard(state), new ExportCard(state, flow)};
    for (StateCard* card : cards_)
        content()->addWidget(card);
    finish();
    connect(&state_, &EditorState::changed, this, &ScreenPanel::refresh);
    connect(&state_, &EditorState::controlsSynced, this, [this] { syncFieldTexts(this, state_); });
    syncFieldTexts(this, state_);
    refresh();
}

void ScreenPanel::refresh() {
    const bool selected = state_.current() != nullptr;
    for (StateCard* card : screenCards_)
        card->setVisible(selected);
    // Hidden cards are refreshed too, so a card's refresh() must cope with current() being null.
    for (StateCard* card : cards_)
        card->refresh();
}

}  // namespace pavexa
