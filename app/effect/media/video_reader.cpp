#include "app/effect/media/video_reader.h"

#include <QtConcurrent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>

#include "app/effect/media/frame_pipe.h"
#include "app/effect/media/video_media.h"
#include "app/effect/media/video_probe.h"

namespace pavexa {

namespace {

// Frames the decoder may run ahead of the reader: enough that the reader rarely waits, few
// enough that a clip of any length takes little memory.
constexpr size_t kFramesAhead = 3;
// Recent frames kept for frames asked for out of order: the frames an export renders at once.
constexpr size_t kRecentFrames = 16;
constexpr std::chrono::milliseconds kPoll(50);

QImage imageOf(QByteArray block, QSize size) {
    auto* owner = new QByteArray(std::move(block));
    return QImage(
        reinterpret_cast<uchar*>(owner->data()), size.width(), size.height(), size.width() * 4,
        QImage::Format_RGB32, [](void* bytes) { delete static_cast<QByteArray*>(bytes); }, owner);
}

}  // namespace

// One decoder run: its frames as they come, a few ahead of the reader.
struct VideoReader::Stream {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<QByteArray> blocks;
    bool closed = false;  // the reader wants no more
    bool done = false;    // the run has ended
    EncoderRun run;
    int nextIndex = 0;  // the clip frame the next block is
    QFuture<EncoderRun> future;
    // Ends this run alone: a reader that starts its clip again drops the run of the last round.
    CancelToken own;

    // Waits for room; drops the block once the reader has gone or the run must end, and then
    // ends the run too.
    void put(const QByteArray& block, const CancelToken& cancel) {
        std::unique_lock lock(mutex);
        while (blocks.size() >= kFramesAhead && !closed) {
            wake.wait_for(lock, kPoll, [this] { return blocks.size() < kFramesAhead || closed; });
            if (encodingEnded(cancel)) own.cancel();
            if (own.cancelled()) return;
        }
        if (closed) return;
        blocks.push_back(block);
        wake.notify_all();
    }
    // The next frame's bytes, or none once the run has ended without more.
    std::optional<QByteArray> take() {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return !blocks.empty() || done; });
        if (blocks.empty()) return std::nullopt;
        QByteArray block = std::move(blocks.front());
        blocks.pop_front();
        ++nextIndex;
        wake.notify_all();
        return block;
    }
    void close() {
        {
            const std::lock_guard lock(mutex);
            closed = true;
            blocks.clear();
        }
        own.cancel();
        wake.notify_all();
    }
};

QSize decodedVideoSize(QSize source, QSize box) {
    if (source.isEmpty()) return box;
    const double scale =
        std::min({1.0, double(box.width()) / source.width(), double(box.height()) / source.height()});
    if (scale >= 1.0) return source;
    return {std::max(1, int(std::lround(source.width() * scale))),
            std::max(1, int(std::lround(source.height() * scale)))};
}

namespace {

// Area averaging is the right filter for shrinking; a frame at its own size is not scaled.
QString scaling(QSize sourceSize, QSize size) {
    if (size == sourceSize) return {};
    return QStringLiteral(",scale=%1:%2:flags=area").arg(size.width()).arg(size.height());
}

EncoderCommand rawFrames(EncoderCommand command, const QString& filters, int frames) {
    return command.words(QStringLiteral("-vf %1 -vsync 0 -frames:v %2 -an -f rawvideo -pix_fmt %3 pipe:1")
                             .arg(filters)
                             .arg(frames)
                             .arg(QLatin1String(kRawFrameFormat)));
}

}  // namespace

EncoderCommand videoDecodingCommand(const QString& videoPath, QSize sourceSize, QSize size, int maxFrames) {
    return rawFrames(EncoderCommand().words(QStringLiteral("-hide_banner -i")).path(videoPath),
                     QStringLiteral("fps=%1").arg(kVideoFps) + scaling(sourceSize, size), maxFrames);
}

EncoderCommand videoFrameCommand(const QString& videoPath, QSize sourceSize, QSize size, int index) {
    const int from = std::max(index - kSeekLeadFrames, 0);
    EncoderCommand command;
    command.words(QStringLiteral("-hide_banner"));
    // The seek lands on a whole frame of the 30 fps grid, and the filter counts from there as a
    // decoding from the start would (its first tick at the seek, not at the first frame after it).
    if (from > 0) command.words(QStringLiteral("-ss %1").arg(double(from) / kVideoFps, 0, 'f', 6));
    command.words(QStringLiteral("-i")).path(videoPath);
    const QString start = from > 0 ? QStringLiteral(":start_time=0") : QString();
    // Only the wanted frame is scaled and handed on.
    return rawFrames(
        command,
        QStringLiteral("fps=%1%2,select=eq(n\\,%3)").arg(kVideoFps).arg(start).arg(index - from) +
            scaling(sourceSize, size),
        1);
}

DecodingShape decodingShape(const MediaResource& video, QSize box, const CancelToken& cancel) {
    const VideoProbe probe = probeVideo(video.path, cancel).result();
    const QSize hint = video.frames.isEmpty() ? QSize() : video.frames.first().size();
    const QSize source = !probe.size.isEmpty() ? probe.size
                         : hint.isEmpty()      ? box
                                               : hint.scaled(box, Qt::KeepAspectRatio);
    return {probe.size, decodedVideoSize(source, box),
            probe.seconds ? videoFrameLimit(probe) : kMaxVideoFrames};
}

QImage VideoReader::single(const MediaResource& video, QSize box, int index, CancelToken cancel) {
    const DecodingShape shape = decodingShape(video, box, cancel);
    if (index < shape.maxFrames) {
        QByteArray block;
        RunReports reports;
        reports.blockBytes = qsizetype(shape.size.width()) * shape.size.height() * 4;
        reports.output = [&block](const QByteArray& frame) { block = frame; };
        const EncoderRun run =
            executeEncoder(videoFrameCommand(video.path, shape.sourceSize, shape.size, index),
                           RunWeight::Light, std::move(reports), cancel)
                .result();
        if (run.cancelled) throw Failure(runFailureMessage(run), run.errorCode, FailureKind::Cancelled);
        if (run.succeeded() && !block.isEmpty()) return imageOf(std::move(block), shape.size);
    }
    // Past the end, or a seek the file does not allow: the clip is read from its start.
    return VideoReader(video, box, std::move(cancel)).frame(index);
}

VideoReader::VideoReader(const MediaResource& video, QSize box, CancelToken cancel)
    : video_(video), box_(box), cancel_(std::move(cancel)) {}

VideoReader::~VideoReader() {
    stop();
}

void VideoReader::stop() {
    const std::lock_guard lock(mutex_);
    if (!stream_) return;
    stream_->close();
    // Its run kills the process within a poll; nothing of ours outlives the reader.
    stream_->future.waitForFinished();
}

std::optional<int> VideoReader::frameCount() const {
    const std::lock_guard lock(mutex_);
    return count_;
}

void VideoReader::start() {
    shape_ = decodingShape(video_, box_, cancel_);
    started_ = true;
    restart();
}

void VideoReader::restart() {
    if (stream_) stream_->close();
    auto stream = std::make_shared<Stream>();
    RunReports reports;
    reports.blockBytes = qsizetype(shape_.size.width()) * shape_.size.height() * 4;
    reports.output = [stream, cancel = cancel_](const QByteArray& block) { stream->put(block, cancel); };
    stream->future =
        executeEncoder(videoDecodingCommand(video_.path, shape_.sourceSize, shape_.size, shape_.maxFrames),
                       RunWeight::Light, std::move(reports), stream->own)
            .then([stream](const EncoderRun& run) {
                {
                    const std::lock_guard lock(stream->mutex);
                    stream->run = run;
                    stream->done = true;
                }
                stream->wake.notify_all();
                return run;
            });
    stream_ = std::move(stream);
}

std::optional<QImage> VideoReader::kept(int index) const {
    for (const auto& [at, frame] : recent_)
        if (at == index) return frame;
    if (count_ && index < all_.size()) return all_[index];
    return std::nullopt;
}

void VideoReader::keep(int index, const QImage& frame) {
    recent_.emplace_back(index, frame);
    if (recent_.size() > kRecentFrames) recent_.pop_front();
    if (!keepingAll_ || index != all_.size()) return;
    all_ << frame;
    if (all_.size() * frame.sizeInBytes() > kLoopBytesPerVideo) {
        keepingAll_ = false;
        all_.clear();
    }
}

QImage VideoReader::frame(int index) {
    const std::lock_guard lock(mutex_);
    if (!started_) start();
    for (;;) {
        const int wanted = count_ ? index % *count_ : index;
        if (std::optional<QImage> found = kept(wanted)) return *found;
        if (stream_->nextIndex > wanted) {
            restart();
            continue;
        }
        std::optional<QByteArray> block = stream_->take();
        if (!block) {
            const EncoderRun run = stream_->future.result();
            if (!run.succeeded())
                throw Failure(runFailureMessage(run), run.errorCode,
                              run.cancelled ? FailureKind::Cancelled : FailureKind::Resource);
            if (stream_->nextIndex == 0) throw Failure::badInput(QStringLiteral("视频中没有可用的画面。"));
            count_ = stream_->nextIndex;
            continue;
        }
        const int at = stream_->nextIndex - 1;
        keep(at, imageOf(std::move(*block), shape_.size));
        if (at == wanted) return recent_.back().second;
    }
}

}  // namespace pavexa
