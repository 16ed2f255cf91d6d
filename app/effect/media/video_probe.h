#pragma once

#include <QFuture>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/effect/media/encoder.h"

namespace pavexa {

// What the encoder says about a video before anything is extracted from it.
struct VideoProbe {
    std::optional<double> seconds;  // the duration the file announces; none when it gives none
    QSize size;  // of the first video stream as decoded (turned upright); empty when not given
};

// The command line that only opens the video: ffmpeg describes its input and then stops,
// for want of an output.
EncoderCommand probeCommand(const QString& videoPath);

// Reads the "Duration: 01:02:03.45" and first "Video: …, 64x36" lines of ffmpeg's description.
// Without an "Input #0" line ffmpeg could not open the file, and nothing is returned.
std::optional<VideoProbe> parseVideoProbe(const QStringList& log);

// Probes the video off the calling thread. Fails with Failure carrying the encoder's last
// message when ffmpeg is missing or cannot read the file.
QFuture<VideoProbe> probeVideo(const QString& videoPath, CancelToken cancel = {});

// Decodes the first video stream at 30 frames per second, at most `maxFrames` frames, to learn
// the length of a clip whose container announces none (a Matroska file written to a pipe, say).
// Nothing is written; fails with Failure carrying the encoder's message like probeVideo.
QFuture<double> measureVideoSeconds(const QString& videoPath, int maxFrames);

// A length as "1:02:03" (hours, minutes, seconds), rounded down to the second.
QString durationText(double seconds);

}  // namespace pavexa
