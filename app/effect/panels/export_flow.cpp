/*
 * Runs the PNG and video exports as chains of futures: check the flags, render, open the save
 * dialog, tell the outcome, end. The flags recording and exportingPng in EditorState mark a
 * running export and refuse a second start, so every path out of a chain must reach endPng() or
 * endVideo(). A video export also shares cancelRequested and gone_ with the renderer, which polls
 * them through a callback.
 */
#include "app/effect/panels/export_flow.h"

#include <exception>

#include "app/core/async.h"
#include "app/core/failure.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/editor/panel_texts.h"
#include "app/effect/export/export_size.h"
#include "app/effect/export/video_export.h"
#include "app/effect/export/video_format.h"
#include "app/effect/media/encoder.h"
#include "app/services/dialogs/desktop.h"
#include "app/services/dialogs/save_report.h"

namespace pavexa {

namespace {

const QString kStillLoading = QStringLiteral("素材正在读取，请稍后导出。");
const QString kPngFailed = QStringLiteral("导出失败：");
const QString kVideoFailed = QStringLiteral("视频导出失败：");
}  // namespace

ExportFlow::ExportFlow(EditorState& state, QObject* parent) : QObject(parent), state_(state) {}

ExportFlow::~ExportFlow() {
    // The editor may already be gone, so only this flow's own fields are read here.
    // Nobody is left to hand the video to: the frames still to render are skipped and the
    // encoder run is ended.
    *gone_ = true;
}

// The namespace is spelled out because the member of the same name hides the free function; an
// unqualified call would find only this one.
QString ExportFlow::exportName() const {
    return pavexa::exportName(state_.scene().canvasW, state_.scene().canvasH);
}

QFuture<QByteArray> ExportFlow::scenePngBytes() const {
    return pavexa::scenePngBytes(state_.scene(), state_.resources, state_.previewTime,
                                 exportLongSide(state_.exportResolution));
}

// ---- PNG --------------------------------------------------------------------------------------

void ExportFlow::exportPng() {
    // A second click does nothing and shows no message; media still loading is told to the user.
    if (state_.recording || state_.exportingPng) return;
    if (state_.loadingCount >= 1) {
        state_.notifier().notify(kStillLoading);
        return;
    }
    // Set before the repaint so that whatever reads the state then already sees the export
    // running. It stays set through the save dialog, until endPng().
    state_.exportingPng = true;
    state_.repaint();
    whenDone(scenePngBytes(), this, [this](QFuture<QByteArray> rendered) {
        QByteArray bytes;
        try {
            // The future is already finished here, so this does not block; it rethrows an
            // exception stored by the rendering, which the catch turns into a message.
            rendered.waitForFinished();
            // A future can finish without a result, and result() must not be called then. The
            // bytes stay empty and take the failure path below.
            if (rendered.resultCount() > 0) bytes = rendered.result();
        } catch (...) {
            state_.notifier().notify(kPngFailed + failureText(std::current_exception()), true);
            endPng();
            return;
        }
        if (bytes.isEmpty()) {
            state_.notifier().notify(kPngFailed + QStringLiteral("Exception: 图片编码失败。"), true);
            endPng();
            return;
        }
        whenDone(saveFileDialog(bytes, QStringLiteral("png"), exportName(), false), this,
                 [this](QFuture<SaveOutcome> saved) {
                     tellSave(saved, kPngFailed);
                     endPng();
                 });
    });
}

void ExportFlow::endPng() {
    state_.exportingPng = false;
    state_.repaint();
    emit finished();
}

// ---- Video ------------------------------------------------------------------------------------

void ExportFlow::exportVideo() {
    if (state_.recording) return;
    if (state_.loadingCount >= 1) {
        state_.notifier().notify(kStillLoading);
        return;
    }
    // Kept by value and passed along the chain, so endVideo() can put back what the user had
    // before the export.
    const double previewTime = state_.previewTime;
    const bool playing = state_.playing;
    // A cancel left over from an earlier export would otherwise stop this one at once.
    state_.cancelRequested = false;
    state_.recording = true;
    state_.exportProgress = 0;

    const ExportSettings settings = videoSettings();
    // Set before progressChanged is emitted, so a listener reading recordingSeconds() gets the
    // length of this export and not the last one.
    recordingSeconds_ = settings.durationSeconds;
    state_.repaint();
    emit progressChanged();

    // The callbacks can still run after this flow is destroyed. They therefore hold their own copy
    // of the shared flag and test it before touching the state or this; keep that order in both.
    EditorState* state = &state_;
    std::shared_ptr<bool> gone = gone_;
    const auto report = [gone, state, this](double fraction) {
        if (*gone) return;
        state->exportProgress = fraction;
        emit progressChanged();
    };
    // The export copies the scene and resources as they are now; edits made meanwhile wait for
    // the next export.
    QFuture<VideoExportResult> recorded =
        pavexa::exportVideo([gone, state] { return *gone || state->cancelRequested; }, report,
                            state_.resources, state_.scene(), settings);

    // The format is copied from the settings because the select may be changed while frames are
    // rendered.
    whenDone(recorded, this,
             [this, previewTime, playing, format = settings.format](QFuture<VideoExportResult> done) {
                 saveVideo(done, format, previewTime, playing);
             });
}

ExportSettings ExportFlow::videoSettings() const {
    ExportSettings settings;
    settings.longSide = exportLongSide(state_.exportResolution);
    bool durationOk = false;
    // Text that is no whole number, including empty text, gives 15 seconds; "30" gives 30.
    settings.durationSeconds = state_.exportDuration.toInt(&durationOk);
    if (!durationOk) settings.durationSeconds = 15;
    // An unknown key finds nothing and falls back to the first format of the table.
    const VideoFormat* format = findVideoFormat(state_.exportFormat);
    settings.format = QLatin1String(format ? format->key : kVideoFormats[0].key);
    return settings;
}

// The bytes are in the format the export started with, whatever the choice shows now.
void ExportFlow::saveVideo(QFuture<VideoExportResult> done, const QString& format, double previewTime,
                           bool playing) {
    QByteArray bytes;
    try {
        done.waitForFinished();
        // Thrown inside the try so that a missing result is told and ended by the same catch as a
        // failed export.
        if (done.resultCount() == 0) throw Failure::resource(QStringLiteral("视频处理失败"));
        bytes = done.result().bytes;
    } catch (...) {
        state_.notifier().notify(kVideoFailed + failureText(std::current_exception()), true);
        endVideo(previewTime, playing);
        return;
    }
    if (state_.cancelRequested) {
        // The cancel came after the encoder had finished: the video is dropped unsaved.
        state_.notifier().notify(QStringLiteral("已取消视频导出"));
        endVideo(previewTime, playing);
        return;
    }
    whenDone(saveFileDialog(bytes, format, exportName(), true), this,
             [this, previewTime, playing](QFuture<SaveOutcome> saved) {
                 tellSave(saved, kVideoFailed);
                 endVideo(previewTime, playing);
             });
}

// Only raises the flag. recording stays true until the chain notices and reaches endVideo(), so no
// new export can start in between.
void ExportFlow::cancelExport() {
    if (!state_.recording) return;
    state_.cancelRequested = true;
}

// Clears recording before the repaint and the signal, so that listeners see the export as over and
// the preview restored.
void ExportFlow::endVideo(double previewTime, bool playing) {
    state_.recording = false;
    state_.previewTime = previewTime;
    state_.playing = playing;
    state_.repaint();
    emit finished();
}

void ExportFlow::tellSave(const QFuture<SaveOutcome>& saved, const QString& failurePrefix) {
    const Notice notice = saveNotice(saved, SaveWords{.failurePrefix = failurePrefix});
    state_.notifier().notify(notice.text, notice.error);
}

}  // namespace pavexa
