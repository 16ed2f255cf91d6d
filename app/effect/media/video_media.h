#pragma once

#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

#include "app/effect/media/encoder.h"
#include "app/effect/media/video_probe.h"
#include "app/effect/scene/resources.h"

namespace pavexa {

// At most this many preview frames are kept in memory per video.
inline constexpr int kMaxPreviewFrames = 300;

// Preview frames are shrunk to fit this many pixels on their longer side. The canvas never
// shows a screen's video larger than that; exports decode the source at their own size instead.
inline constexpr int kPreviewLongSide = 1280;

// Bytes the preview frames of one video may take. 300 frames of 1280 × 720 would take 415 MB
// even in 4:2:0, so eight one-minute videos would need 3.3 GB; with this budget they stay under
// two, and a video of up to about 100 frames keeps the full 1280.
inline constexpr qint64 kPreviewBytesPerVideo = qint64(200) * 1000 * 1000;

// The size of the preview frames of a video of `source` size with `frames` preview frames:
// shrunk, never enlarged, to kPreviewLongSide and to kPreviewBytesPerVideo in 4:2:0, both sides
// even. Empty for an empty source.
QSize previewSize(QSize source, int frames);

// The command line that decodes every step-th frame of the video at 30 fps, scaled to `size`,
// at most maxFrames of them, as raw 4:2:0 frames on standard output.
EncoderCommand previewCommand(const QString& videoPath, QSize size, int step, int maxFrames);

// Which of a video's n frames at 30 per second become preview frames: every step-th from the
// first, shown at 30 / step frames per second so the preview keeps the real speed.
struct PreviewSampling {
    int step = 1;
    QList<int> positions;
    double fps = kVideoFps;
};
PreviewSampling previewSampling(int frameCount);

// Frames of a video at 30 per second we take on, which also bounds how long a video may be:
// about 55 minutes.
inline constexpr int kMaxVideoFrames = 99999;

// How many frames of a video are used: the frames its announced length gives at 30 per second
// and one second more, for the rounding in a container's figures, or kMaxVideoFrames when it
// announces no length. A file whose frames run on past its announced length is cut there. Throws
// Failure giving the video's length when its announced frames alone are more than
// kMaxVideoFrames.
int videoFrameLimit(const VideoProbe& probe);

// Probes the video, then decodes its preview frames straight from it, all off the calling thread.
// Nothing is written to disk: exports decode the source again at their own size. Completes as
// soon as the preview frames are there, with `frames` and `fps` filled, or fails with Failure:
// for a path that is no regular file, a video too long for kMaxVideoFrames, one whose picture
// size ffmpeg does not tell, or with the encoder's message. `onPercent`, called on a worker,
// follows the preview decoding. A cancel of `cancel` ends this video's runs, and only them.
QFuture<MediaResource> prepareVideo(MediaResource resource, std::function<void(int percent)> onPercent = {},
                                    CancelToken cancel = {});

// Checks the video as prepareVideo does, but only by its probe, and decodes no preview: for a
// video export without a window, which decodes the source itself and never shows a preview
// frame. Completes with the resource as given (no frames), or fails like prepareVideo.
QFuture<MediaResource> checkVideoForExport(MediaResource resource, CancelToken cancel = {});

}  // namespace pavexa
