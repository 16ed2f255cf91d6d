#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QString>

#include <functional>

#include "app/core/failure.h"
#include "app/effect/media/encoder.h"
#include "app/effect/render/render.h"
#include "app/effect/scene/frame_folder.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// What one video export makes.
struct ExportSettings {
    int longSide = 0;  // target length of the longer side in px; 0 keeps the canvas size
    int durationSeconds = 15;
    QString format = QStringLiteral("mp4");  // "mp4" or "webm"
};

struct VideoExportResult {
    QByteArray bytes;  // the whole encoded file
};

// What a video export tells as it goes, each a fraction done in [0, 1], on the calling thread:
// the wait for videos whose frame files are still being extracted, the frames rendered, then
// the encoder's own progress.
struct ExportReports {
    std::function<void(double)> preparing;
    std::function<void(double)> recording;
    std::function<void(double)> encoding;
};

// Name of frame file i: "frame_" and i with five digits, ".png".
QString exportFrameFileName(int index);

// The encoder's output file in the export folder: "out." and the extension of videoFormat(format).
QString exportOutputName(const QString& format);

// The encoding command line: the frame files at kVideoFps into the output file with the codec
// words of videoFormat(format), without sound.
EncoderCommand encodingCommand(const QString& folder, const QString& format);

// Renders durationSeconds × 30 frames into a new "led_export_" folder and has the encoder join
// them into one video. Rendering and PNG writing run on worker threads, a few frames at a time;
// videos are drawn from their full-rate, full-size frame files. `isCancelled` is asked before
// every frame and before encoding, and `onProgress` is called after every frame with the
// fraction done, both on the calling thread, which must run an event loop. `scene` and
// `resources` are copied when the export starts, so edits made meanwhile do not show in its
// frames. The future fails with Failure; on every outcome the folder is gone before the future
// finishes. Videos of the scene whose extraction still runs are waited for before the first
// frame (`isCancelled` is asked throughout), and an extraction that failed fails the export
// with its message.
QFuture<VideoExportResult> exportVideo(std::function<bool()> isCancelled,
                                       std::function<void(double)> onProgress, const ResourceTable& resources,
                                       const Scene& scene, const ExportSettings& settings);

// The same, reporting every phase.
QFuture<VideoExportResult> exportVideo(std::function<bool()> isCancelled, ExportReports reports,
                                       const ResourceTable& resources, const Scene& scene,
                                       const ExportSettings& settings);

// The PNG picture of the scene at `previewTime`, sized by the export size rule with
// `longSide` (0 keeps the canvas size), rendered off the calling thread from copies taken now.
// Videos show the preview moment's frame, read at full size from its frame file. Completes with
// empty bytes when the PNG encoding yields nothing.
QFuture<QByteArray> scenePngBytes(const Scene& scene, const ResourceTable& resources, double previewTime,
                                  int longSide);

}  // namespace pavexa
