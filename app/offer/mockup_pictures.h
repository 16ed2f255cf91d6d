#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "app/drawing/model/model.h"
#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// A close view of one screen of the scene, cut from the day picture.
struct ScreenPicture {
    QString name;
    QImage picture;
};

// The mockup a proposal shows: the effect scene by day and, when its ambient light is below
// daylight, by night, with a close view of every screen; or, with no scene, the designed screen
// alone with colour bars.
struct MockupPictures {
    QImage day;
    QImage night;                  // null when the scene is lit as by day
    QList<ScreenPicture> screens;  // none for the screen alone
    bool fromScene = false;
};

// Called before each picture is rendered with the pictures done and how many there are; throws
// to stop the rendering (a cancelled export).
using MockupStep = std::function<void(int done, int count)>;

// The designed screen alone on the default canvas, in its own proportions, showing colour bars.
Scene colourBarsScene(const DrawModel& model);

// Whether a proposal shows the scene rather than the screen alone: it has a site picture behind
// it, or a screen shows a picture or video. A scene of bare default screens says nothing a
// customer could recognise.
bool showsSite(const Scene& scene);

// Renders the scene file at `scenePath` (or colourBarsScene without one) with the export
// renderer, its long side `longSide` pixels. Refuses (Failure::badInput) a scene whose media are
// missing, naming every missing file, since a customer must never see a placeholder; throws as
// readSceneFile and the media loaders do otherwise.
MockupPictures renderMockup(const std::optional<QString>& scenePath, const DrawModel& model, int longSide,
                            const MockupStep& step = {});

// The same for a scene whose media are loaded already (the window's scene), or the screen alone
// when it does not showsSite. Refuses (Failure::badInput) media the scene shows that are still
// being read or did not load, naming them.
MockupPictures renderMockup(const Scene& scene, const ResourceTable& resources, const DrawModel& model,
                            int longSide, const MockupStep& step = {});

}  // namespace pavexa
