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
// shows a screen's video larger than that; export reads the full-size frame files instead.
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

// Which of n extracted frame files become preview frames: every step-th from the first,
// shown at 30 / step frames per second so the preview keeps the real speed.
struct PreviewSampling {
    int step = 1;
    QList<int> positions;
    double fps = kVideoFps;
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

// Probes the video, then decodes its preview frames straight from it, all off the calling thread,
// while the extraction of its frame files into a new "led_video_" folder goes on in the
// background as `extraction` (one core's slot at a time, after the previews being waited for).
// Completes as soon as the preview frames are there, with `frames` and `fps` filled and
// `framePaths` still empty (see frameFiles), or fails with Failure (the folder is then removed
// once the extraction ends): for a path that is no regular file, a video too long for
// kMaxVideoFrames, a temporary folder without room for the estimated frames, or with the
// encoder's message. `onPercent`, called on a worker, follows the preview decoding. The folder
// of an extraction with frames stays for as long as a copy of the resource holds its
// `frameFolder`, since export reads every frame file from it; a failed or empty extraction
// leaves none. A cancel of `cancel` ends this video's runs, and only them.
QFuture<MediaResource> prepareVideo(MediaResource resource, std::function<void(int percent)> onPercent = {},
                                    CancelToken cancel = {});

}  // namespace pavexa
