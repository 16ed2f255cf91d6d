#pragma once

// The effect editor's canvas over the stress scene, for the benchmarks of the canvas. For
// programs that link the workspace; it builds in them.

#include <QApplication>

#include <algorithm>
#include <cstdlib>

#include "app/core/heap_tuning.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/canvas.h"
#include "testing/canvas_mouse.h"
#include "testing/frame_timing.h"
#include "testing/stress_scene.h"

namespace pavexa::bench {

// What a canvas benchmark sets before its QApplication: freed memory kept for reuse as the
// program keeps it, the whole process on one core, the offscreen platform unless one is chosen.
inline void prepareCanvasProcess() {
    keepFreedMemoryForReuse();
    pinToOneCore();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The frames a benchmark runs: its first argument, or `fallback`.
inline int framesArgument(int argc, char** argv, int fallback) {
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

// The canvas at 1920 × 1080 (view scale 1) over the stress scene, shown, its pictures and caches
// made once as in a running editor.
struct StressCanvas {
    EditorState state;
    SceneCanvas box{state};

    StressCanvas() {
        state.document().startOver(stressScene(state.resources));
        box.setScale(1);
        box.show();
        QApplication::processEvents();
        box.repaint();
    }
};

}  // namespace pavexa::bench
