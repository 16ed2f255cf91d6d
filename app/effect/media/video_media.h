#pragma once

#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>

#include "app/effect/media/encoder.h"
#include "app/effect/media/video_probe.h"
#include "app/effect/scene/resources.h"

namespace pavexa {

// At most this many preview frames are kept in memory per video.
inline constexpr int kMaxPreviewFrames = 300;

// Preview frames are shrunk to fit this many pixels on their longer side. The canvas never
// shows a screen's video larger than that, and it keeps a 60-second 1080p video's 300 preview
// frames under a gigabyte (full 1080p frames would take about 2.4 GB). Export reads the
// full-size frame files instead.
inline constexpr int kPreviewLongSide = 1280;

// Which of n extracted frame files become preview frames: every step-th from the first,
// shown at 30 / step frames per second so the preview keeps the real speed.
struct PreviewSampling {
    int step = 1;
    QList<int> positions;
    double fps = 30;
};
PreviewSampling previewSampling(int frameFileCount);

// Frame files are numbered with five digits, which also bounds how long a video may be: about
// 55 minutes at 30 frames per second.
inline constexpr int kMaxVideoFrames = 99999;

// How many frames the extraction of a video may write: the frames its announced length gives at
// 30 per second and one second more, for the rounding in a container's figures, or
// kMaxVideoFrames when it announces no length. A file whose frames run on past its announced
// length is cut there instead of filling the disk. Throws Failure giving the video's length when
// its announced frames alone are more than kMaxVideoFrames.
int extractionFrameLimit(const VideoProbe& probe);

// Bytes that `frames` frame files of the probed video are estimated to take.
qint64 extractionBytesEstimate(const VideoProbe& probe, int frames);

// Throws Failure saying how much is needed and how much is free when the volume of `folder`
// has less than `bytes` available.
void requireFreeSpace(const QString& folder, qint64 bytes);

// The command line that extracts at most maxFrames frames of the video at 30 frames per second
// into numbered PNG files.
EncoderCommand extractionCommand(const QString& videoPath, const QString& framePattern, int maxFrames);

// A decoded frame made small and compact for the preview: shrunk to kPreviewLongSide, three
// bytes a pixel when it has no alpha.
QImage previewFrame(const QImage& frame);

// Fills framePaths (the ".png" files directly in `folder`, in the order of their numbers), frames, fps and
// sourceFps of a video resource from already extracted frame files. Decodes on every core and blocks until
// done, so call it off the UI thread. Throws Failure when a frame cannot be decoded.
MediaResource loadExtractedFrames(MediaResource resource, const QString& folder);

// Probes the video, then extracts its frames into a new "led_video_" folder and loads its preview
// frames, all off the calling thread. Completes with the filled resource, or fails with Failure
// (the folder is then removed): for a path that is no regular file, a video too long for
// kMaxVideoFrames, a temporary folder without room for the estimated frames, or with the
// encoder's message. The folder of a prepared video with frames stays for as long as a copy of
// the resource holds its `frameFolder`, since export reads every frame file from it.
QFuture<MediaResource> prepareVideo(MediaResource resource);

}  // namespace pavexa
