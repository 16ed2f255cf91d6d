#pragma once

#include <QImage>
#include <QString>

#include <optional>

#include "app/drawing/model/model.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// The mockup a proposal shows: the effect scene by day and, when its ambient light is below
// daylight, by night; or, with no scene, the designed screen alone with colour bars.
struct MockupPictures {
    QImage day;
    QImage night;  // null when the scene is lit as by day
    bool fromScene = false;
};

// The designed screen alone on the default canvas, in its own proportions, showing colour bars.
Scene colourBarsScene(const DrawModel& model);

// Renders the scene file at `scenePath` (or colourBarsScene without one) with the export
// renderer, its long side `longSide` pixels. Refuses (Failure::badInput) a scene whose media are
// missing, naming every missing file, since a customer must never see a placeholder; throws as
// readSceneFile and the media loaders do otherwise.
MockupPictures renderMockup(const std::optional<QString>& scenePath, const DrawModel& model, int longSide);

}  // namespace pavexa
