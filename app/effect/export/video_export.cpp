#include "app/effect/export/video_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/core/file_writing.h"
#include "app/effect/export/export_size.h"
#include "app/effect/export/frame_render.h"
#include "app/effect/export/video_format.h"

namespace pavexa {

namespace {

Failure cancelledExport() {
    return Failure::cancelled(QStringLiteral("已取消视频导出"));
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

// One source video's frame that an output frame shows: either already decoded (cached from
// an earlier frame) or still to be decoded from its file.
struct SourceFrame {
    int id = 0;
    int index = 0;
    QString file;
    QImage image;
};

// Everything a worker needs to make one frame file; it owns copies only.
struct FrameTask {
    int index = 0;
    double t = 0;
    QSize size;
    Scene scene;
    ResourceTable resources;
    QList<SourceFrame> sources;
    QString file;
    std::shared_ptr<ThreadWorkspaces> workspaces;
};

struct FrameOutcome {
    int index = 0;
    std::optional<Failure> error;  // none on success
    QList<SourceFrame> sources;    // every source frame decoded, for the cache
};

FrameOutcome makeFrame(FrameTask task) {
    FrameOutcome outcome;
    outcome.index = task.index;
    try {
        QHash<int, QImage> stills;
        for (SourceFrame& source : task.sources) {
            if (source.image.isNull()) source.image = decodeImageFile(source.file).result();
            stills.insert(source.id, source.image);
        }
        outcome.sources = task.sources;
        FrameWorkspace* workspace = task.workspaces->forThisThread();
        renderExportFrame(workspace->raster, task.scene, withStillFrames(std::move(task.resources), stills),
                          task.t, task.size, &workspace->cache);
        // A frame without data would make the encoder stop at the gap and the video come out
        // short while looking successful, so it fails the whole export instead.
        const QByteArray png = encodePng(workspace->raster, PngEffort::Fast);
        if (png.isEmpty()) {
            outcome.error = Failure::resource(QStringLiteral("第 %1 帧图片编码失败。").arg(task.index + 1));
            return outcome;
        }
        // Unbuffered, so a full disk shows at the write that meets it.
        QFile file(task.file);
        const QString why = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                                ? writeAll(file, png, QFileInfo(task.file).absolutePath())
                                : file.errorString();
        if (!why.isEmpty()) outcome.error = Failure::file(QStringLiteral("无法写入视频帧：%1").arg(why));
    } catch (const Failure& error) {
        outcome.error = error;
    }
    return outcome;
}

// One running export. It lives on the thread that started it and hands frames to the pool,
// at most a few at once, so rendering and PNG writing keep every core busy while only a few
// rasters exist at a time.
class VideoExportJob : public QObject {
  public:
    VideoExportJob(std::function<bool()> isCancelled, ExportReports reports, const ResourceTable& resources,
                   const Scene& scene, QSize size, const ExportSettings& settings,
                   std::shared_ptr<FrameFolder> folder)
        : isCancelled_(std::move(isCancelled)),
          reports_(std::move(reports)),
          resources_(resources),
          scene_(scene.copy()),
          size_(size),
          format_(settings.format),
          folder_(folder->path()),
          folderOwner_(std::move(folder)),
          seconds_(std::max(settings.durationSeconds, 0)),
          frameCount_(seconds_ * kVideoFps),
          done_(size_t(frameCount_), false),
          maxInFlight_(std::max(QThread::idealThreadCount(), 1) + 1) {}

    QFuture<VideoExportResult> start() {
        promise_.start();
        QFuture<VideoExportResult> future = promise_.future();
        prepare();
        return future;
    }

  private:
    bool cancelled() const { return isCancelled_ && isCancelled_(); }

    // Videos still extracting their frame files are waited for first, since every frame reads
    // them; the wait reports its own progress and ends at a cancel.
    QList<QFuture<QStringList>> pendingExtractions() const {
        QList<QFuture<QStringList>> pending;
        for (int id : videoSourceIds(scene_)) {
            const auto video = resources_.constFind(id);
            if (video != resources_.constEnd() && video->framePaths.isEmpty() && video->extraction.isValid())
                pending << video->extraction;
        }
        return pending;
    }

    void prepare() {
        const QList<QFuture<QStringList>> pending = pendingExtractions();
        if (cancelled()) {
            fail(cancelledExport());
            finish();
            return;
        }
        int percent = 0;
        bool running = false;
        for (const QFuture<QStringList>& extraction : pending) {
            running = running || !extraction.isFinished();
            percent += extraction.isFinished() ? 100 : extraction.progressValue();
        }
        if (running) {
            if (reports_.preparing) reports_.preparing(percent / (100.0 * pending.size()));
            QTimer::singleShot(50, this, [this] { prepare(); });
            return;
        }
        for (QFuture<QStringList> extraction : pending) {
            try {
                extraction.waitForFinished();
            } catch (const Failure& error) {
                fail(error);
            } catch (...) {
                fail(Failure(failureText(std::current_exception()), {},
                             failureKind(std::current_exception())));
            }
        }
        if (failure_)
            finish();
        else
            pump();
    }

    void pump() {
        while (!failure_ && inFlight_ < maxInFlight_ && nextFrame_ < frameCount_) {
            if (cancelled()) {
                fail(cancelledExport());
                break;
            }
            dispatch(nextFrame_++);
        }
        if (inFlight_ > 0) return;
        if (failure_)
            finish();
        else if (reported_ == frameCount_)
            encode();
    }

    void dispatch(int index) {
        FrameTask task;
        task.index = index;
        task.t = double(index) / kVideoFps;
        task.size = size_;
        task.scene = scene_.copy();
        task.resources = resources_;
        task.file = QDir(folder_).filePath(exportFrameFileName(index));
        task.workspaces = workspaces_;
        for (int id : videoSourceIds(task.scene)) {
            const auto video = resources_.constFind(id);
            if (video == resources_.constEnd()) continue;
            const QStringList files = frameFiles(*video);
            if (files.isEmpty()) continue;
            SourceFrame source;
            source.id = id;
            source.index = sourceFrameIndex(task.t, files.size());
            const auto cached = sourceFrames_.constFind(id);
            if (cached != sourceFrames_.constEnd() && cached->index == source.index)
                source.image = cached->image;
            else
                source.file = files[source.index];
            task.sources << source;
        }
        ++inFlight_;
        QtConcurrent::run(makeFrame, std::move(task)).then(this, [this](const FrameOutcome& outcome) {
            frameDone(outcome);
        });
    }

    void frameDone(const FrameOutcome& outcome) {
        --inFlight_;
        if (outcome.error) fail(*outcome.error, outcome.index);
        if (!failure_) {
            // Only the newest decoded frame of each source stays; older ones are released.
            for (const SourceFrame& source : outcome.sources) {
                CachedFrame& cached = sourceFrames_[source.id];
                if (outcome.index >= cached.fromFrame) cached = {source.index, outcome.index, source.image};
            }
            done_[size_t(outcome.index)] = true;
            while (reported_ < frameCount_ && done_[size_t(reported_)]) {
                ++reported_;
                if (reports_.recording) reports_.recording(double(reported_) / frameCount_);
            }
        }
        pump();
    }

    void encode() {
        if (cancelled()) {
            fail(cancelledExport());
            finish();
            return;
        }
        // The run reports on its worker; the job reads the figure on its own thread.
        auto encodedSeconds = std::make_shared<std::atomic<double>>(0);
        RunReports runReports;
        runReports.time = [encodedSeconds](double seconds) { encodedSeconds->store(seconds); };
        // A cancel ends this export's own run, not the runs of other work.
        auto* watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [this] {
            if (cancelled()) encoderCancel_.cancel();
        });
        watch->start(50);
        if (reports_.encoding) {
            reports_.encoding(0);
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [this, encodedSeconds] {
                reports_.encoding(std::clamp(encodedSeconds->load() / std::max(seconds_, 1), 0.0, 1.0));
            });
            poll->start(100);
        }
        run(encodingCommand(folder_, format_), RunWeight::Heavy, std::move(runReports), encoderCancel_)
            .then(this, [this](QFuture<void> encoded) {
                try {
                    encoded.waitForFinished();
                    QFile output(QDir(folder_).filePath(exportOutputName(format_)));
                    if (!output.open(QIODevice::ReadOnly))
                        fail(Failure::file(QStringLiteral("无法读取编码结果：%1").arg(output.errorString())));
                    else
                        bytes_ = output.readAll();
                } catch (const Failure& error) {
                    fail(error);
                }
                finish();
            });
    }

    // Frames finish out of order; the failure of the earliest frame is the one reported, and a
    // cancel (frame -1) is never replaced.
    void fail(const Failure& failure, int frame = -1) {
        if (failure_ && failureFrame_ <= frame) return;
        failure_ = failure;
        failureFrame_ = frame;
    }

    // Releases the cached frames and the folder before anyone learns the outcome.
    void finish() {
        sourceFrames_.clear();
        workspaces_.reset();
        folderOwner_.reset();
        if (failure_)
            promise_.setException(*failure_);
        else
            promise_.addResult(VideoExportResult{bytes_});
        promise_.finish();
        deleteLater();
    }

    struct CachedFrame {
        int index = -1;
        int fromFrame = -1;
        QImage image;
    };

    std::function<bool()> isCancelled_;
    ExportReports reports_;
    // Copies taken when the export starts: edits made while it runs belong to the next export.
    const ResourceTable resources_;
    const Scene scene_;
    const QSize size_;
    const QString format_;
    const QString folder_;
    // Its lock tells a later start's sweep whether this run still needs the folder.
    std::shared_ptr<FrameFolder> folderOwner_;
    const int seconds_;
    const int frameCount_;
    std::vector<bool> done_;
    const int maxInFlight_;
    int nextFrame_ = 0;
    int inFlight_ = 0;
    int reported_ = 0;
    QHash<int, CachedFrame> sourceFrames_;
    std::shared_ptr<ThreadWorkspaces> workspaces_ = std::make_shared<ThreadWorkspaces>();
    std::optional<Failure> failure_;
    int failureFrame_ = -1;
    QByteArray bytes_;
    CancelToken encoderCancel_;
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

QString exportFrameFileName(int index) {
    return QStringLiteral("frame_%1.png").arg(index, 5, 10, QLatin1Char('0'));
}

QString exportOutputName(const QString& format) {
    return QStringLiteral("out.") + QLatin1String(videoFormat(format).key);
}

EncoderCommand encodingCommand(const QString& folder, const QString& format) {
    const QString codec = QString::fromUtf8(videoFormat(format).codecWords);
    return EncoderCommand()
        .words(QStringLiteral("-y -framerate %1 -i").arg(kVideoFps))
        .path(QDir(folder).filePath(QStringLiteral("frame_%05d.png")))
        .words(codec + QStringLiteral(" -an -r %1").arg(kVideoFps))
        .path(QDir(folder).filePath(exportOutputName(format)));
}

QFuture<VideoExportResult> exportVideo(std::function<bool()> isCancelled,
                                       std::function<void(double)> onProgress, const ResourceTable& resources,
                                       const Scene& scene, const ExportSettings& settings) {
    ExportReports reports;
    reports.recording = std::move(onProgress);
    return exportVideo(std::move(isCancelled), std::move(reports), resources, scene, settings);
}

QFuture<VideoExportResult> exportVideo(std::function<bool()> isCancelled, ExportReports reports,
                                       const ResourceTable& resources, const Scene& scene,
                                       const ExportSettings& settings) {
    const QSize size = scaledExportSize(scene.canvasW, scene.canvasH, settings.longSide);
    if (const std::optional<QString> problem = videoSizeProblem(size, settings.format))
        return failedExport(Failure::badInput(*problem));
    std::shared_ptr<FrameFolder> folder;
    try {
        // The job removes it once its last worker is done with it.
        folder = FrameFolder::create(QDir::tempPath(), kExportFolderPrefix);
    } catch (const Failure& failure) {
        return failedExport(failure);
    }
    auto* job = new VideoExportJob(std::move(isCancelled), std::move(reports), resources, scene, size,
                                   settings, std::move(folder));
    return job->start();
}

}  // namespace pavexa
