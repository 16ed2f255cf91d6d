#include "app/effect/export/video_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPromise>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/core/file_writing.h"
#include "app/effect/export/export_size.h"
#include "app/effect/export/frame_render.h"
#include "app/effect/export/video_format.h"
#include "app/effect/export/video_readers.h"
#include "app/effect/media/frame_pipe.h"
#include "app/effect/media/output_failure.h"

namespace pavexa {

namespace {

Failure cancelledExport() {
    return Failure::cancelled(QStringLiteral("已取消视频导出"));
}

// The file the encoder writes beside `destination` until it is complete: a name of its own, with
// the format's extension, by which ffmpeg picks the container.
QString partialPath(const QString& destination, const QString& format) {
    return QStringLiteral("%1.%2.part.%3")
        .arg(destination)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
        .arg(QLatin1String(videoFormat(format).key));
}

// What a worker thread keeps from frame to frame of one export: the render cache (shadows,
// wraps, texts stay the same) and the raster it renders into. Each serves one thread at a time.
struct FrameWorkspace {
    RenderCache cache;
    QImage raster;
};

class ThreadWorkspaces {
  public:
    FrameWorkspace* forThisThread() {
        const QMutexLocker lock(&mutex_);
        std::unique_ptr<FrameWorkspace>& workspace = workspaces_[QThread::currentThread()];
        if (!workspace) workspace = std::make_unique<FrameWorkspace>();
        return workspace.get();
    }

  private:
    QMutex mutex_;
    std::unordered_map<QThread*, std::unique_ptr<FrameWorkspace>> workspaces_;
};

// Everything a worker needs to render one frame; it owns copies only.
struct FrameTask {
    int index = 0;
    double t = 0;
    QSize size;
    Scene scene;
    ResourceTable resources;
    std::shared_ptr<VideoReaders> videos;
    std::shared_ptr<ThreadWorkspaces> workspaces;
};

struct FrameOutcome {
    int index = 0;
    std::optional<Failure> error;  // none on success
    QImage frame;                  // the rendered frame, for the encoder
};

FrameOutcome makeFrame(FrameTask task) {
    FrameOutcome outcome;
    outcome.index = task.index;
    try {
        const QHash<int, QImage> stills = task.videos->frames(task.t);
        FrameWorkspace* workspace = task.workspaces->forThisThread();
        renderExportFrame(workspace->raster, task.scene, withStillFrames(std::move(task.resources), stills),
                          task.t, task.size, &workspace->cache);
        // A missing frame would shift every later one in the encoder's input.
        if (workspace->raster.isNull())
            outcome.error =
                Failure::resource(QStringLiteral("第 %1 帧无法生成：内存不足。").arg(task.index + 1));
        // Handed on whole: the next frame of this thread gets a raster of its own, in memory the
        // allocator has just had back from an earlier frame.
        outcome.frame = std::exchange(workspace->raster, QImage());
    } catch (const Failure& error) {
        outcome.error = error;
    }
    return outcome;
}

// One running export. It lives on the thread that started it, hands frames to the pool and the
// rendered ones, in order, to the encoder's pipe. Frames in memory are bounded: rendering keeps
// every core busy with one more frame waiting, and two more let the encoder find the next frame
// ready while one is written, so no core or encoder waits; more would only take memory (8 MB a
// 1080p frame).
class VideoExportJob : public QObject {
  public:
    VideoExportJob(std::function<bool()> isCancelled, std::function<void(double)> onProgress,
                   const ResourceTable& resources, const Scene& scene, QSize size,
                   const ExportSettings& settings, std::shared_ptr<FrameFolder> folder)
        : isCancelled_(std::move(isCancelled)),
          onProgress_(std::move(onProgress)),
          resources_(resources),
          scene_(scene.copy()),
          size_(size),
          format_(settings.format),
          destination_(settings.outputPath),
          output_(folder ? QDir(folder->path()).filePath(exportOutputName(settings.format))
                         : partialPath(settings.outputPath, settings.format)),
          folderOwner_(std::move(folder)),
          frameCount_(std::max(settings.durationSeconds, 0) * kVideoFps),
          maxHeld_(std::max(QThread::idealThreadCount(), 1) + 3) {}

    QFuture<VideoExportResult> start() {
        promise_.start();
        QFuture<VideoExportResult> future = promise_.future();
        if (cancelled()) {
            fail(cancelledExport());
            finish();
            return future;
        }
        startEncoder();
        pump();
        return future;
    }

  private:
    bool cancelled() const { return isCancelled_ && isCancelled_(); }

    void startEncoder() {
        // Its thread reports each frame taken; the job counts them on its own thread. The job
        // outlives every report, since it ends only after the run.
        pipe_ = std::make_unique<FramePipe>(
            encodingCommand(size_, format_, QStringLiteral("-"), output_),
            [this](int frames) {
                QMetaObject::invokeMethod(
                    this, [this, frames] { frameAccepted(frames); }, Qt::QueuedConnection);
            },
            encoderCancel_);
        if (frameCount_ == 0) pipe_->close();
        // A cancel must reach the encoder even while no frame moves.
        auto* watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [this] {
            if (!failure_ && cancelled()) fail(cancelledExport());
        });
        watch->start(50);
        // Last: a run that could not start has ended already, and this ends the export at once.
        pipe_->finished().then(this, [this](const EncoderRun& run) { encoderEnded(run); });
    }

    void pump() {
        if (finished_) return;
        while (!failure_ && nextFrame_ - accepted_ < maxHeld_ && nextFrame_ < frameCount_) {
            if (cancelled()) {
                fail(cancelledExport());
                break;
            }
            dispatch(nextFrame_++);
        }
        if (failure_ && inFlight_ == 0 && encoderDone_) finish();
    }

    void dispatch(int index) {
        FrameTask task;
        task.index = index;
        task.t = double(index) / kVideoFps;
        task.size = size_;
        task.scene = scene_.copy();
        task.resources = resources_;
        task.workspaces = workspaces_;
        task.videos = videos_;
        ++inFlight_;
        QtConcurrent::run(makeFrame, std::move(task)).then(this, [this](const FrameOutcome& outcome) {
            frameDone(outcome);
        });
    }

    void frameDone(const FrameOutcome& outcome) {
        --inFlight_;
        if (outcome.error) fail(*outcome.error, outcome.index);
        if (!failure_) {
            rendered_.insert(outcome.index, outcome.frame);
            while (rendered_.contains(nextToEncode_))
                pipe_->push(rendered_.take(nextToEncode_++));
            if (nextToEncode_ == frameCount_) pipe_->close();
        }
        pump();
    }

    void frameAccepted(int frames) {
        accepted_ = frames;
        if (onProgress_ && !failure_) onProgress_(double(accepted_) / frameCount_);
        pump();
    }

    void encoderEnded(const EncoderRun& run) {
        encoderDone_ = true;
        if (!failure_) {
            if (!run.succeeded() || accepted_ < frameCount_)
                fail(runFailure(run, QFileInfo(output_).absolutePath()));
            else if (std::optional<Failure> damaged = outputFailure(run, QFileInfo(output_).absolutePath()))
                fail(*damaged);
            else if (destination_.isEmpty())
                readOutput();
            else
                moveOutput();
        }
        if (inFlight_ == 0)
            finish();
        else
            pump();
    }

    void readOutput() {
        QFile output(output_);
        if (!output.open(QIODevice::ReadOnly))
            fail(Failure::file(QStringLiteral("无法读取编码结果：%1").arg(output.errorString())));
        else
            bytes_ = output.readAll();
    }

    void moveOutput() {
        const QString why = replaceWithWritten(output_, destination_);
        if (!why.isEmpty()) fail(Failure::file(why));
    }

    // Frames finish out of order; the failure of the earliest frame is the one reported, and a
    // cancel or the encoder's own failure (frame -1) is never replaced. Any failure ends the
    // encoder at once: its output will not be used.
    void fail(const Failure& failure, int frame = -1) {
        encoderCancel_.cancel();
        rendered_.clear();
        if (failure_ && failureFrame_ <= frame) return;
        failure_ = failure;
        failureFrame_ = frame;
    }

    // Ends the decoders and releases the frames and the folder before anyone learns the outcome.
    void finish() {
        // An encoder that could not start at all ends the export before its first frame.
        if (finished_) return;
        finished_ = true;
        pipe_.reset();
        rendered_.clear();
        videos_->stop();
        videos_.reset();
        workspaces_.reset();
        folderOwner_.reset();
        if (failure_ && !destination_.isEmpty()) QFile::remove(output_);
        if (failure_)
            promise_.setException(*failure_);
        else
            promise_.addResult(VideoExportResult{bytes_});
        promise_.finish();
        deleteLater();
    }

    std::function<bool()> isCancelled_;
    std::function<void(double)> onProgress_;
    // Copies taken when the export starts: edits made while it runs belong to the next export.
    const ResourceTable resources_;
    const Scene scene_;
    const QSize size_;
    const QString format_;
    const QString destination_;  // the file the user asked for, or empty for bytes
    const QString output_;       // the encoder's file
    // Its lock tells a later start's sweep whether this run still needs the folder.
    std::shared_ptr<FrameFolder> folderOwner_;
    const int frameCount_;
    const int maxHeld_;
    // Ends the encoder and the decoders of this export only.
    CancelToken encoderCancel_;
    int nextFrame_ = 0;
    int inFlight_ = 0;
    int nextToEncode_ = 0;
    int accepted_ = 0;
    bool encoderDone_ = false;
    bool finished_ = false;
    QHash<int, QImage> rendered_;  // rendered ahead of the frame the encoder needs next
    // A decoder for each video, ended with the encoder; the frames need them until the last
    // worker is done.
    std::shared_ptr<VideoReaders> videos_ =
        std::make_shared<VideoReaders>(scene_, resources_, size_, encoderCancel_);
    std::shared_ptr<ThreadWorkspaces> workspaces_ = std::make_shared<ThreadWorkspaces>();
    std::optional<Failure> failure_;
    int failureFrame_ = -1;
    QByteArray bytes_;
    std::unique_ptr<FramePipe> pipe_;
    QPromise<VideoExportResult> promise_;
};

QFuture<VideoExportResult> failedExport(const Failure& failure) {
    QPromise<VideoExportResult> promise;
    promise.start();
    promise.setException(failure);
    promise.finish();
    return promise.future();
}

}  // namespace

QString exportOutputName(const QString& format) {
    return QStringLiteral("out.") + QLatin1String(videoFormat(format).key);
}

EncoderCommand encodingCommand(QSize size, const QString& format, const QString& input,
                               const QString& output) {
    const QString codec = QString::fromUtf8(videoFormat(format).codecWords);
    return EncoderCommand()
        .words(QStringLiteral("-y -f rawvideo -pix_fmt %1 -s %2x%3 -r %4 -i")
                   .arg(QLatin1String(kRawFrameFormat))
                   .arg(size.width())
                   .arg(size.height())
                   .arg(kVideoFps))
        .path(input)
        .words(codec + QStringLiteral(" -an -r %1").arg(kVideoFps))
        .path(output);
}

QFuture<VideoExportResult> exportVideo(std::function<bool()> isCancelled,
                                       std::function<void(double)> onProgress, const ResourceTable& resources,
                                       const Scene& scene, const ExportSettings& settings) {
    const QSize size = scaledExportSize(scene.canvasW, scene.canvasH, settings.longSide);
    if (const std::optional<QString> problem = videoSizeProblem(size, settings.format))
        return failedExport(Failure::badInput(*problem));
    std::shared_ptr<FrameFolder> folder;
    try {
        // The job removes it once its last worker is done with it.
        if (settings.outputPath.isEmpty())
            folder = FrameFolder::create(QDir::tempPath(), kExportFolderPrefix);
    } catch (const Failure& failure) {
        return failedExport(failure);
    }
    auto* job = new VideoExportJob(std::move(isCancelled), std::move(onProgress), resources, scene, size,
                                   settings, std::move(folder));
    return job->start();
}

}  // namespace pavexa
