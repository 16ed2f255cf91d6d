#pragma once

#include <QFuture>
#include <QImage>

#include <functional>
#include <memory>

#include "app/effect/media/cancel_token.h"
#include "app/effect/media/encoder.h"

namespace pavexa {

// How raw frames pass between us and ffmpeg: the rows of a QImage::Format_RGB32 image as they
// lie in memory, which on a little-endian machine is ffmpeg's "bgr0". ffmpeg converts them to
// and from the codec's 4:2:0 itself, so a frame costs us no conversion either way.
inline constexpr char kRawFrameFormat[] = "bgr0";

// One ffmpeg run that reads raw frames from its standard input: frames handed over with push
// are written to it in that order, on a thread of the run's own, while the caller renders the
// next ones. The caller bounds how many frames wait here by counting those accepted.
class FramePipe {
  public:
    // Starts `command`, which must read its input from "-". `accepted` is called on the run's
    // thread with the number of frames ffmpeg has taken so far, after each one. A cancel of
    // `cancel` (or shutDownEncoding) kills the process at once.
    FramePipe(const EncoderCommand& command, std::function<void(int frames)> accepted, CancelToken cancel);
    ~FramePipe();
    FramePipe(const FramePipe&) = delete;
    FramePipe& operator=(const FramePipe&) = delete;

    // The next frame; its pixel rows are written as they lie in memory, so it must have the
    // layout the command announces. Any thread.
    void push(QImage frame);
    // No frame follows: ffmpeg finishes its output and exits.
    void close();

    // Completes when the process has ended (or could not start), with its record; never fails.
    // Frames pushed after it ended are dropped.
    QFuture<EncoderRun> finished() const { return finished_; }

    // The frames between the caller and the run's thread.
    struct Queue;

  private:
    std::shared_ptr<Queue> queue_;
    QFuture<EncoderRun> finished_;
};

}  // namespace pavexa
