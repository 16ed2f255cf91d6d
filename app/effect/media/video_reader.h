#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/effect/media/cancel_token.h"
#include "app/effect/media/encoder.h"
#include "app/effect/scene/resources.h"

namespace pavexa {

// Bytes of decoded frames a reader keeps of a clip that loops, so that its later rounds need no
// second decoding. 96 MB hold a short clip or a few seconds of a small one, and eight videos of
// one export stay under a gigabyte however long they are; a longer clip is decoded again from
// its start for each round instead, which costs no more than its first round did.
inline constexpr qint64 kLoopBytesPerVideo = qint64(96) * 1000 * 1000;

// The size a video of `source` size is decoded at for frames of `box`: shrunk to fit, never
// enlarged, keeping its shape; `box` itself when the source's size is unknown.
QSize decodedVideoSize(QSize source, QSize box);

// The command line that decodes the video at kVideoFps, at most maxFrames frames, at `size`, as
// raw kRawFrameFormat frames on standard output; the same frame choice as the frame files the
// editor used to extract, so each moment shows the frame it always did.
EncoderCommand videoDecodingCommand(const QString& videoPath, QSize sourceSize, QSize size, int maxFrames);

// Frames of the clip at kVideoFps a seek starts before the one it wants: the frames in between
// are decoded and dropped, so the frame rate filter finds the frames around the wanted one as a
// decoding from the start would, even where the source's frames lie far apart.
inline constexpr int kSeekLeadFrames = kVideoFps;

// The command line that seeks to frame `index` less kSeekLeadFrames and gives frame `index` of
// the video at kVideoFps alone, at `size`, as one raw kRawFrameFormat frame on standard output.
// For index < kSeekLeadFrames it decodes from the start.
EncoderCommand videoFrameCommand(const QString& videoPath, QSize sourceSize, QSize size, int index);

// How a video is decoded for frames of at most `box`: the decoded size, the source's size as ffmpeg
// tells it, and how many frames are used (videoFrameLimit).
struct DecodingShape {
    QSize sourceSize;
    QSize size;
    int maxFrames = 0;
};
// Probes `video`; a clip that states no size is decoded in the shape of its preview frames.
// Throws Failure.
DecodingShape decodingShape(const MediaResource& video, QSize box, const CancelToken& cancel);

// A video's frames decoded straight from its source file while an export needs them, through a
// pipe from an ffmpeg of its own that decodes only a few frames ahead of the reader. Nothing is
// written to disk. Frames are counted at kVideoFps from the clip's start; past its end they loop,
// so frame i is frame i modulo the clip's frame count, known once the first round has ended.
// frame() may be called from any thread; calls are served one at a time.
class VideoReader {
  public:
    // Decodes `video` (its path; its preview frames give the shape of a clip that states no size)
    // at most `box` in size. Nothing runs until the first frame is asked for. A cancel of
    // `cancel` (or shutDownEncoding) ends the decoder.
    VideoReader(const MediaResource& video, QSize box, CancelToken cancel = {});
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // Frame `index` (from 0) of the clip at kVideoFps, looping; blocks until it is decoded.
    // Frames asked for in rising order, give or take a few, are read in one pass. Throws Failure
    // when the video cannot be decoded, has no frames or the decoder was cancelled.
    QImage frame(int index);

    // Ends the decoder and waits until its process is gone; a later frame() throws or starts
    // another. The destructor does the same.
    void stop();

    // Frames in the clip, once a first round has reached its end.
    std::optional<int> frameCount() const;

    // Frame `index` of the clip alone, as frame() gives it, found by a seek instead of a decoding
    // from the start: for one picture at a moment. An index past the clip's end, which only a
    // decoding through the clip can tell, is read as frame() would. Throws Failure.
    static QImage single(const MediaResource& video, QSize box, int index, CancelToken cancel = {});

    struct Stream;

  private:
    void start();
    void restart();
    std::optional<QImage> kept(int index) const;
    void keep(int index, const QImage& frame);

    const MediaResource video_;
    const QSize box_;
    const CancelToken cancel_;
    mutable std::mutex mutex_;
    bool started_ = false;
    DecodingShape shape_;
    std::shared_ptr<Stream> stream_;
    std::optional<int> count_;
    // The frames read most recently, for frames asked for a little out of order.
    std::deque<std::pair<int, QImage>> recent_;
    // Every frame from the start, while they fit kLoopBytesPerVideo.
    QList<QImage> all_;
    bool keepingAll_ = true;
};

}  // namespace pavexa
