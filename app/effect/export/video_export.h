#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QSize>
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
    // Where the encoder writes the file itself: into a partial file beside it, renamed over it
    // once complete. Empty: into the export's temporary folder, handed back as bytes.
    QString outputPath;
};

struct VideoExportResult {
    QByteArray bytes;  // the whole encoded file; empty when it went to outputPath
};

// The encoder's output file in the export folder: "out." and the extension of videoFormat(format).
QString exportOutputName(const QString& format);

// The encoding command line: raw frames of `size` in kRawFrameFormat at kVideoFps from
// `input` ("-" for standard input, or a file of them) into `output` with the codec words of
// videoFormat(format), without sound.
EncoderCommand encodingCommand(QSize size, const QString& format, const QString& input,
                               const QString& output);

// Renders durationSeconds × 30 frames and writes them in order through a pipe into the encoder,
// which makes its file in a new "led_export_" folder, or beside settings.outputPath. Frames render on the
// worker pool, a few at a time, while the encoder takes the earlier ones; each video of the scene is decoded
// from its source file by a decoder of its own, in step with the frames, at most at the export's size.
// Nothing else is written to disk, and nothing waits for the editor's frame files. `isCancelled`
// is asked before every frame and while the encoder works, and a cancel kills the encoder and
// the decoders at once; `onProgress` is called with the fraction of frames the encoder has
// taken, both on the calling thread, which must run an event loop. `scene` and `resources` are
// copied when the export starts, so edits made meanwhile do not show in its frames. The future
// fails with Failure (a video that cannot be decoded, a full disk or an encoder's failure in
// the user's words); on every outcome the folder and any partial file are gone and every decoder
// and the encoder have ended before the future finishes.
QFuture<VideoExportResult> exportVideo(std::function<bool()> isCancelled,
                                       std::function<void(double)> onProgress, const ResourceTable& resources,
                                       const Scene& scene, const ExportSettings& settings);

// The PNG picture of the scene at `previewTime`, sized by the export size rule with
// `longSide` (0 keeps the canvas size), rendered off the calling thread from copies taken now.
// Videos show the preview moment's frame, decoded at full size from their source. Completes with
// empty bytes when the PNG encoding yields nothing.
QFuture<QByteArray> scenePngBytes(const Scene& scene, const ResourceTable& resources, double previewTime,
                                  int longSide);

}  // namespace pavexa
