// Pictures of the effect workspace for a person to look at: run under a real X server (Xvfb)
// with an output folder. Not a test; nothing is compared.
//   xvfb-run -s "-screen 0 1700x1100x24" effect_panels_screenshots OUT_DIR
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include <cstdio>
#include <functional>

#include "app/core/fonts.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/panels/export_flow.h"
#include "app/effect/panels/screen_panel.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/widgets/theme.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/stress_scene.h"

namespace {

using namespace pavexa;

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

void settle(int ms) {
    waitFor([] { return false; }, ms);
}

void shoot(QWidget& window, const QString& path) {
    settle(300);
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
}

void scrollRightColumn(EffectWorkspace& workspace, bool toEnd) {
    auto* panel = workspace.findChild<ScreenPanel*>();
    QScrollBar* bar = panel->scrollArea()->verticalScrollBar();
    bar->setValue(toEnd ? bar->maximum() : 0);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    registerBundledFonts();
    applyAppTheme(app);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    test::ScriptedFileDialogs dialogs;  // the save dialog is answered "cancelled"

    EffectWorkspace workspace;
    workspace.resize(1600, 1000);
    workspace.show();
    workspace.setActive(true);
    EditorState& state = workspace.state();
    shoot(workspace, out.filePath(QStringLiteral("effect-default.png")));

    // The stress scene with a text screen selected in grid mode.
    state.document().startOver(bench::stressScene(state.resources));
    state.nextResourceId = 3;
    state.nextScreenId = 9;
    state.selectedId = 2;
    state.gridEdit = true;
    state.syncControls();
    state.repaint();
    shoot(workspace, out.filePath(QStringLiteral("effect-stress-grid.png")));
    scrollRightColumn(workspace, true);
    shoot(workspace, out.filePath(QStringLiteral("effect-stress-grid-lower.png")));

    // The progress box a third of the way through a five-second video.
    state.exportDuration = QStringLiteral("5");
    state.exportResolution = QStringLiteral("1280");
    auto* flow = workspace.findChild<ExportFlow*>();
    flow->exportVideo();
    waitFor([&] { return state.exportProgress > 0.33; }, 300000);
    shoot(workspace, out.filePath(QStringLiteral("effect-export-progress.png")));
    flow->cancelExport();
    waitFor([&] { return !state.recording; }, 60000);
    shoot(workspace, out.filePath(QStringLiteral("effect-export-cancelled.png")));
    return 0;
}
