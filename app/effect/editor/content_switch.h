#pragma once

#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// Makes `content` what the screen shows. A medium of another kind goes aside for its kind, and the
// one set aside for `content`, if any, comes back, so switching to text and back to the video
// shows the same video. A medium missing from `media` stays where it is.
void switchContent(ScreenConfig& screen, ContentKind content, const ResourceTable& media);

}  // namespace pavexa
