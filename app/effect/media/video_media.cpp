#include "app/effect/media/video_media.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPromise>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "app/core/regular_file.h"

namespace pavexa {

namespace {

// As text "frame_100000" would come before "frame_99999".
QStringList sortedFrameFiles(const QString& folder) {
    static const QRegularExpression trailingNumber(QStringLiteral("(\\d+)$"));
    QList<std::pair<qulonglong, QString>> numbered;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        if (entry.filePath().endsWith(QLatin1String(".png")))
            numbered.append(
                {trailingNumber.match(entry.completeBaseName()).captured(1).toULongLong(), entry.filePath()});
    std::sort(numbered.begin(), numbered.end());
    QStringList paths;
    for (const auto& [number, path] : numbered)
        paths << path;
    return paths;
}

QString bytesText(qint64 bytes) {
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

template <typename T>
QFuture<T> failedFuture(const Failure& error) {
    return QtConcurrent::run([error]() -> T { throw error; });
}

}  // namespace

PreviewSampling previewSampling(int frameFileCount) {
    PreviewSampling sampling;
    sampling.step = std::max((frameFileCount + kMaxPreviewFrames - 1) / kMaxPreviewFrames, 1);
    for (int position = 0; position < frameFileCount; position += sampling.step)
        sampling.positions << position;
    sampling.fps = double(kVideoFps) / sampling.step;
    return sampling;
}

int extractionFrameLimit(const VideoProbe& probe) {
    if (!probe.seconds) return kMaxVideoFrames;
    const double announced = std::ceil(*probe.seconds * kVideoFps);
    if (announced > kMaxVideoFrames)
        throw Failure::badInput(
            QStringLiteral("视频过长：时长 %1，最长可用 %2（每秒 %4 帧，共 %3 帧）。")
                .arg(durationText(*probe.seconds), durationText(double(kMaxVideoFrames) / kVideoFps))
                .arg(kMaxVideoFrames)
                .arg(kVideoFps));
    // One second more than announced, for videos whose frames run on past their length.
    return std::min(int(announced) + kVideoFps, kMaxVideoFrames);
}

qint64 extractionBytesEstimate(const VideoProbe& probe, int frames) {
    const QSize size = probe.size.isEmpty() ? QSize(1920, 1080) : probe.size;
    // PNG keeps a frame of real footage at about half its raw three bytes a pixel.
    return qint64(frames) * size.width() * size.height() * 3 / 2;
}

void requireFreeSpace(const QString& folder, qint64 bytes) {
    const QStorageInfo volume(folder);
    if (!volume.isValid() || volume.bytesAvailable() >= bytes) return;
    throw Failure::resource(
        QStringLiteral("临时文件夹空间不足：提取视频帧约需 %1，%2 只剩 %3。")
            .arg(bytesText(bytes), QDir::toNativeSeparators(folder), bytesText(volume.bytesAvailable())));
}

EncoderCommand extractionCommand(const QString& videoPath, const QString& framePattern, int maxFrames) {
    return EncoderCommand()
        .words(QStringLiteral("-y -i"))
        .path(videoPath)
        .words(QStringLiteral("-vf fps=%1 -vsync 0 -q:v 3 -frames:v %2").arg(kVideoFps).arg(maxFrames))
        .path(framePattern);
}

QImage previewFrame(const QImage& frame) {
    QImage small = frame;
    if (std::max(frame.width(), frame.height()) > kPreviewLongSide)
        small =
            frame.scaled(kPreviewLongSide, kPreviewLongSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return small.convertToFormat(small.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB888);
}

QSize previewSize(QSize source, int frames) {
    if (source.isEmpty()) return {};
    const double pixels = double(source.width()) * source.height();
    const double budgetPixels = double(kPreviewBytesPerVideo) / std::max(frames, 1) / 1.5;
    const double scale = std::min({1.0, double(kPreviewLongSide) / std::max(source.width(), source.height()),
                                   std::sqrt(budgetPixels / pixels)});
    // 4:2:0 planes need even sides.
    const auto even = [scale](int side) { return std::max(2, int(side * scale) / 2 * 2); };
    return {even(source.width()), even(source.height())};
}

EncoderCommand previewCommand(const QString& videoPath, QSize size, int step, int maxFrames) {
    // Area averaging: the right filter for shrinking, and cheaper than the default bicubic,
    // whose single-threaded scaling cost more than the decoding.
    return EncoderCommand()
        .words(QStringLiteral("-hide_banner -i"))
        .path(videoPath)
        .words(QStringLiteral(
                   "-vf fps=%1,select=not(mod(n\\,%2)),scale=%3:%4:flags=area -vsync 0 -frames:v %5 -an -f "
                   "rawvideo -pix_fmt yuv420p pipe:1")
                   .arg(kVideoFps)
                   .arg(step)
                   .arg(size.width())
                   .arg(size.height())
                   .arg(maxFrames));
}

MediaResource loadExtractedFrames(MediaResource resource, const QString& folder) {
    resource.framePaths = sortedFrameFiles(folder);
    resource.sourceFps = kVideoFps;
    const PreviewSampling sampling = previewSampling(int(resource.framePaths.size()));
    QStringList previewPaths;
    for (int position : sampling.positions)
        previewPaths << resource.framePaths[position];
    // Each frame is shrunk as soon as it is decoded, so only a few full-size frames exist at once.
    resource.frames = QtConcurrent::blockingMapped<QList<PreviewFrame>>(
        previewPaths,
        [](const QString& path) { return PreviewFrame(previewFrame(decodeImageFile(path).result())); });
    resource.fps = sampling.fps;
    return resource;
}

namespace {

// Whether an extraction into `folder` failed for want of room: ffmpeg says so in its own words,
// or the folder's volume has next to nothing left.
bool temporaryFolderFull(const QString& folder, const QString& message) {
    if (message.contains(QLatin1String("No space left on device"))) return true;
    const QStorageInfo volume(folder);
    return volume.isValid() && volume.bytesAvailable() < 64 * 1024;
}

int percentOf(double done, double total) {
    return int(std::clamp(done / total, 0.0, 1.0) * 100);
}

// The frame files of the whole video, written by the same command line as ever so that exports
// stay the same; queued behind the loads that someone is watching.
QFuture<QStringList> extractFrameFiles(const QString& videoPath, const QString& folderPath, int maxFrames,
                                       std::optional<double> seconds, const CancelToken& cancel) {
    auto promise = std::make_shared<QPromise<QStringList>>();
    promise->setProgressRange(0, 100);
    promise->start();
    QFuture<QStringList> files = promise->future();
    RunReports reports;
    if (seconds && *seconds > 0)
        reports.time = [promise, total = *seconds](double done) {
            promise->setProgressValue(percentOf(done, total));
        };
    const EncoderCommand command =
        extractionCommand(videoPath, QDir(folderPath).filePath(QStringLiteral("frame_%05d.png")), maxFrames);
    run(command, RunWeight::Background, std::move(reports), cancel)
        .then([promise, folderPath](QFuture<void> extracted) {
            // A failed extraction's frames would only be litter; so would an empty folder.
            try {
                extracted.waitForFinished();
                const QStringList paths = sortedFrameFiles(folderPath);
                if (paths.isEmpty()) QDir(folderPath).removeRecursively();
                promise->setProgressValue(100);
                promise->addResult(paths);
            } catch (const Failure& error) {
                // The estimate is only an estimate: frames that compress worse fill the folder,
                // and ffmpeg's English would not tell the user what to do.
                const bool full = temporaryFolderFull(folderPath, error.message());
                QDir(folderPath).removeRecursively();
                promise->setException(
                    full
                        ? Failure::resource(
                              QStringLiteral("临时文件夹空间不足：提取视频帧时 %1 已写满，请腾出空间后再试。")
                                  .arg(QDir::toNativeSeparators(QDir::tempPath())))
                        : error);
            } catch (...) {
                QDir(folderPath).removeRecursively();
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    return files;
}

struct StreamedPreview {
    QList<PreviewFrame> frames;
    double fps = kVideoFps;
};

// The preview frames decoded straight from the video at their small size, every step-th frame of
// the 30 fps extraction, so the preview shows exactly the frames the export will.
QFuture<StreamedPreview> streamPreview(const QString& videoPath, const VideoProbe& probe,
                                       const std::function<void(int)>& onPercent, const CancelToken& cancel) {
    const int announced = probe.seconds ? int(std::ceil(*probe.seconds * kVideoFps)) : kMaxPreviewFrames;
    const PreviewSampling sampling = previewSampling(announced);
    const QSize size = previewSize(probe.size, std::min(int(sampling.positions.size()), kMaxPreviewFrames));
    auto frames = std::make_shared<QList<PreviewFrame>>();
    RunReports reports;
    reports.blockBytes = PreviewFrame::i420Bytes(size);
    reports.output = [frames, size](const QByteArray& block) {
        frames->append(PreviewFrame::fromI420(size, block));
    };
    if (probe.seconds && *probe.seconds > 0 && onPercent)
        reports.time = [onPercent, total = *probe.seconds](double done) {
            onPercent(percentOf(done, total));
        };
    const EncoderCommand command = previewCommand(videoPath, size, sampling.step, kMaxPreviewFrames);
    return run(command, RunWeight::Heavy, std::move(reports), cancel).then([frames, fps = sampling.fps] {
        return StreamedPreview{std::move(*frames), fps};
    });
}

// Runs on a worker once the video is probed; completes like prepareVideo.
QFuture<MediaResource> startVideo(MediaResource resource, const VideoProbe& probe,
                                  const std::function<void(int)>& onPercent, const CancelToken& cancel) {
    const int maxFrames = extractionFrameLimit(probe);
    requireFreeSpace(QDir::tempPath(), extractionBytesEstimate(probe, maxFrames));
    // Owned by the resource: the last copy to go removes the folder with its frames.
    resource.frameFolder = FrameFolder::create(QDir::tempPath());
    const QString folderPath = resource.frameFolder->path();
    if (probe.size.isEmpty()) {
        // Without a size the raw frames cannot be cut apart; the preview waits for the files.
        resource.extraction = extractFrameFiles(resource.path, folderPath, maxFrames, probe.seconds, cancel);
        return resource.extraction.then([resource](const QStringList& paths) {
            return paths.isEmpty() ? resource
                                   : loadExtractedFrames(resource, QFileInfo(paths.first()).path());
        });
    }
    // Asked for first, so the extraction queues behind it rather than halving its speed.
    QFuture<StreamedPreview> preview = streamPreview(resource.path, probe, onPercent, cancel);
    resource.extraction = extractFrameFiles(resource.path, folderPath, maxFrames, probe.seconds, cancel);
    QFuture<QStringList> extraction = resource.extraction;
    return preview
        .then([resource = std::move(resource)](StreamedPreview streamed) mutable {
            resource.frames = std::move(streamed.frames);
            resource.fps = streamed.fps;
            resource.sourceFps = kVideoFps;
            return std::move(resource);
        })
        .onFailed([extraction, folderPath](const Failure& error) -> MediaResource {
            // A video that will never be stored keeps no frames; its folder is gone before
            // anyone learns of the failure, as a command about to exit relies on.
            try {
                QFuture<QStringList>(extraction).waitForFinished();
            } catch (...) {
            }
            QDir(folderPath).removeRecursively();
            throw error;
        });
}

}  // namespace

QFuture<MediaResource> prepareVideo(MediaResource resource, std::function<void(int)> onPercent,
                                    CancelToken cancel) {
    try {
        requireRegularFile(resource.path);
    } catch (const Failure& error) {
        return failedFuture<MediaResource>(error);
    }
    const QString path = resource.path;
    return probeVideo(path, cancel)
        .then([resource = std::move(resource), onPercent = std::move(onPercent),
               cancel](VideoProbe probe) mutable -> QFuture<MediaResource> {
            if (probe.seconds) return startVideo(std::move(resource), probe, onPercent, cancel);
            // A clip that announces no length is measured before anything is written, so that
            // the frame limit and the free space are checked against what it really holds.
            const QString path = resource.path;
            return measureVideoSeconds(path, kMaxVideoFrames + 1)
                .then([resource = std::move(resource), onPercent, probe, cancel](double seconds) mutable {
                    probe.seconds = seconds;
                    return startVideo(std::move(resource), probe, onPercent, cancel);
                })
                .unwrap();
        })
        .unwrap();
}

}  // namespace pavexa
