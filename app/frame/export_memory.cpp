/*
 * Carries the export choices of both workspaces from one run to the next through a file. On
 * construction the stored values are checked and pushed into the workspaces, and their change
 * signals are connected after that. From then on each signal compares a fresh snapshot with the
 * last one handled, and a difference goes to the file.
 */
#include "app/frame/export_memory.h"

#include "app/drawing/workspace/drawing_workspace.h"
#include "app/drawing/workspace/export_job.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/editor/panel_texts.h"
#include "app/effect/export/video_format.h"

namespace pavexa {

ExportMemory::ExportMemory(EditorState& effect, DrawingWorkspace& drawing, QString path, QObject* parent)
    : QObject(parent), effect_(effect), drawing_(drawing), path_(std::move(path)) {
    restore(readRememberedExports(path_));
    // Taken after the restore, so it holds what the workspaces now have; a stored value that was
    // passed over does not cause a write by itself.
    kept_ = current();
    connect(&effect_, &EditorState::changed, this, &ExportMemory::keepIfChanged);
    connect(&drawing_, &DrawingWorkspace::changed, this, &ExportMemory::keepIfChanged);
}

RememberedExports ExportMemory::current() const {
    return {effect_.exportResolution, effect_.exportDuration, effect_.exportFormat, drawing_.state().pngSize};
}

void ExportMemory::restore(const RememberedExports& remembered) {
    if (remembered.resolution && offers(exportResolutionChoices(), *remembered.resolution))
        effect_.exportResolution = *remembered.resolution;
    if (remembered.duration && offers(exportDurationChoices(), *remembered.duration))
        effect_.exportDuration = *remembered.duration;
    if (remembered.format && findVideoFormat(*remembered.format)) effect_.exportFormat = *remembered.format;
    effect_.repaint();
    if (remembered.pngSize && offers(pngSizeChoices(), *remembered.pngSize))
        drawing_.setPngSize(*remembered.pngSize);
}

void ExportMemory::keepIfChanged() {
    const RememberedExports now = current();
    // The signals do not say what changed, so an equal snapshot ends here without touching the
    // file.
    if (now == kept_) return;
    // A choice that cannot be written is kept for this run only: nothing to tell the user about.
    writeRememberedExports(now, path_);
    kept_ = now;
}

}  // namespace pavexa
