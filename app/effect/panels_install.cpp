#include <QKeySequence>
#include <QShortcut>

#include "app/effect/editor_state.h"
#include "app/effect/export_flow.h"
#include "app/effect/panels_progress_box.h"
#include "app/effect/panels_scene_file.h"
#include "app/effect/panels_scene_panel.h"
#include "app/effect/panels_screen_panel.h"
#include "app/effect/screen.h"
#include "app/effect/side_panels.h"

namespace pavexa {

void installEffectPanels(EffectScreen& screen) {
    EffectScreenState& state = screen.state();
    // Both flows belong to the workspace and go with it; a video export still running then stops.
    auto* exports = new ExportFlow(state, &screen);
    exports->setObjectName(QStringLiteral("ExportFlow"));
    auto* sceneFiles = new SceneFileFlow(state, &screen);
    sceneFiles->setObjectName(QStringLiteral("SceneFileFlow"));
    screen.setSidePanels(new ScenePanel(state, *sceneFiles), new ScreenPanel(state, *exports));
    screen.setBelowFooter(new ExportProgressBox(state, *exports));

    // Anywhere in the workspace, a focused text field included.
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &screen);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(save, &QShortcut::activated, sceneFiles, [sceneFiles] { sceneFiles->saveScene(); });
    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), &screen);
    open->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(open, &QShortcut::activated, sceneFiles, [sceneFiles] { sceneFiles->openScene(); });
}

}  // namespace pavexa
