#include "app/effect/media/frame_pipe.h"

#include <QProcess>
#include <QtConcurrent>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace pavexa {

namespace {

// How long the run's thread waits for a frame or the pipe before it looks at the cancel again.
constexpr std::chrono::milliseconds kPoll(50);

}  // namespace

struct FramePipe::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<QImage> frames;
    bool closed = false;
    bool ended = false;

    // The next frame, or a null one when the input is closed; waits at most kPoll. `closing`
    // tells the two null answers apart.
    QImage next(bool& closing) {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, kPoll, [this] { return !frames.empty() || closed; });
        closing = frames.empty() && closed;
        if (frames.empty()) return {};
        QImage frame = std::move(frames.front());
        frames.pop_front();
        return frame;
    }
    void end() {
        const std::lock_guard lock(mutex);
        ended = true;
        frames.clear();
    }
};

namespace {

class PipeRun {
  public:
    PipeRun(QProcess& process, const CancelToken& cancel) : process_(process), cancel_(cancel) {}

    // False once the process is gone or must go; a cancel kills it.
    bool alive() {
        log_ += process_.readAll();
        if (encodingEnded(cancel_)) {
            if (process_.state() != QProcess::NotRunning) {
                process_.kill();
                process_.waitForFinished(-1);
            }
            cancelled_ = true;
            return false;
        }
        return process_.state() != QProcess::NotRunning;
    }
    // Writes the frame whole; false when the process ended or was cancelled before it took it.
    bool write(const QImage& frame) {
        process_.write(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
        while (process_.bytesToWrite() > 0) {
            process_.waitForBytesWritten(int(kPoll.count()));
            if (!alive()) return false;
        }
        return true;
    }
    void finish() {
        process_.closeWriteChannel();
        while (!process_.waitForFinished(int(kPoll.count())))
            if (!alive()) break;
        alive();
    }

    EncoderRun record() const {
        return cancelled_ ? cancelledRun(encoderLogLines(log_)) : endedRun(process_, encoderLogLines(log_));
    }

  private:
    QProcess& process_;
    const CancelToken& cancel_;
    QByteArray log_;
    bool cancelled_ = false;
};

EncoderRun runPipe(const QString& program, const QStringList& arguments, FramePipe::Queue& queue,
                   const std::function<void(int)>& accepted, const CancelToken& cancel) {
    if (encodingEnded(cancel)) return cancelledRun();
    QProcess process;
    if (std::optional<EncoderRun> failed =
            startEncoderProcess(process, program, arguments, {.readsInput = true}))
        return *failed;
    PipeRun run(process, cancel);
    int written = 0;
    while (run.alive()) {
        bool closing = false;
        const QImage frame = queue.next(closing);
        if (closing) {
            run.finish();
            break;
        }
        if (frame.isNull()) continue;
        if (!run.write(frame)) break;
        if (accepted) accepted(++written);
    }
    return run.record();
}

}  // namespace

FramePipe::FramePipe(const EncoderCommand& command, std::function<void(int)> accepted, CancelToken cancel)
    : queue_(std::make_shared<Queue>()) {
    const QString program = findFfmpeg();
    if (program.isEmpty()) {
        queue_->end();
        finished_ = QtFuture::makeReadyFuture(notLoadedRun());
        return;
    }
    finished_ =
        QtConcurrent::run(&encoderPool(), [program, arguments = command.arguments(), queue = queue_,
                                           accepted = std::move(accepted), cancel = std::move(cancel)] {
            EncoderRun run = runPipe(program, arguments, *queue, accepted, cancel);
            queue->end();
            return run;
        });
}

FramePipe::~FramePipe() {
    // Whoever drops the pipe without closing it wants no more frames; the process would
    // otherwise wait on its input for ever.
    close();
}

void FramePipe::push(QImage frame) {
    {
        const std::lock_guard lock(queue_->mutex);
        if (queue_->ended || queue_->closed) return;
        queue_->frames.push_back(std::move(frame));
    }
    queue_->wake.notify_one();
}

void FramePipe::close() {
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->closed = true;
    }
    queue_->wake.notify_one();
}

}  // namespace pavexa
