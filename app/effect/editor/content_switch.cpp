/*
 * Moves media ids between the screen's shown slot and one aside slot per picture or video kind;
 * text and bars have none, so they leave the shown slot empty.
 */
#include "app/effect/editor/content_switch.h"

namespace pavexa {

namespace {

std::optional<int>* asideFor(ScreenConfig& screen, ContentKind kind) {
    switch (kind) {
        case ContentKind::Image:
            return &screen.asidePictureId;
        case ContentKind::Video:
            return &screen.asideVideoId;
        case ContentKind::Text:
        case ContentKind::Bars:
            break;
    }
    return nullptr;
}

}  // namespace

void switchContent(ScreenConfig& screen, ContentKind content, const ResourceTable& media) {
    screen.content = content;
    if (screen.mediaId) {
        const auto shown = media.constFind(*screen.mediaId);
        if (shown == media.constEnd() || shown->kind == content) return;
        if (std::optional<int>* aside = asideFor(screen, shown->kind)) *aside = screen.mediaId;
        screen.mediaId.reset();
    }
    if (std::optional<int>* aside = asideFor(screen, content)) {
        screen.mediaId = *aside;
        // Emptied so the id sits in one slot only: with picture 3 shown and video 7 aside,
        // switching to video leaves 7 shown and 3 aside.
        aside->reset();
    }
}

}  // namespace pavexa
