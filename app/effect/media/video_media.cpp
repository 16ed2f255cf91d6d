#include "app/effect/media/video_media.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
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
    sampling.fps = 30.0 / sampling.step;
    return sampling;
}

int extractionFrameLimit(const VideoProbe& probe) {
    if (!probe.seconds) return kMaxVideoFrames;
    const double announced = std::ceil(*probe.seconds * 30);
    if (announced > kMaxVideoFrames)
        throw Failure(QStringLiteral("视频过长：时长 %1，最长可用 %2（每秒 30 帧，共 %3 帧）。")
                          .arg(durationText(*probe.seconds), durationText(kMaxVideoFrames / 30.0))
                          .arg(kMaxVideoFrames));
    return std::min(int(announced) + 30, kMaxVideoFrames);
}

qint64 extractionBytesEstimate(const VideoProbe& probe, int frames) {
    const QSize size = probe.size.isEmpty() ? QSize(1920, 1080) : probe.size;
    // PNG keeps a frame of real footage at about half its raw three bytes a pixel.
    return qint64(frames) * size.width() * size.height() * 3 / 2;
}

void requireFreeSpace(const QString& folder, qint64 bytes) {
    const QStorageInfo volume(folder);
    if (!volume.isValid() || volume.bytesAvailable() >= bytes) return;
    throw Failure(
        QStringLiteral("临时文件夹空间不足：提取视频帧约需 %1，%2 只剩 %3。")
            .arg(bytesText(bytes), QDir::toNativeSeparators(folder), bytesText(volume.bytesAvailable())));
}

EncoderCommand extractionCommand(const QString& videoPath, const QString& framePattern, int maxFrames) {
    return EncoderCommand()
        .words(QStringLiteral("-y -i"))
        .path(videoPath)
        .words(QStringLiteral("-vf fps=30 -vsync 0 -q:v 3 -frames:v %1").arg(maxFrames))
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

MediaResource loadExtractedFrames(MediaResource resource, const QString& folder) {
    resource.framePaths = sortedFrameFiles(folder);
    resource.sourceFps = 30;
    const PreviewSampling sampling = previewSampling(int(resource.framePaths.size()));
    QStringList previewPaths;
    for (int position : sampling.positions)
        previewPaths << resource.framePaths[position];
    // Each frame is shrunk as soon as it is decoded, so only a few full-size frames exist at once.
    resource.frames = QtConcurrent::blockingMapped<QList<QImage>>(
        previewPaths, [](const QString& path) { return previewFrame(decodeImageFile(path).result()); });
    resource.fps = sampling.fps;
    return resource;
}

namespace {

// Runs on a worker once the video is probed; completes like prepareVideo.
QFuture<MediaResource> extractFrames(MediaResource resource, const VideoProbe& probe) {
    const int maxFrames = extractionFrameLimit(probe);
    // Only the announced length can be checked; a video that announces none is cut at the
    // frame limit, or fails when the disk fills.
    if (probe.seconds) requireFreeSpace(QDir::tempPath(), extractionBytesEstimate(probe, maxFrames));
    // Owned by the resource from here on: a video that fails, or yields no frames, drops it and
    // so removes it.
    std::shared_ptr<FrameFolder> folder = FrameFolder::create(QDir::tempPath());
    const EncoderCommand command = extractionCommand(
        resource.path, QDir(folder->path()).filePath(QStringLiteral("frame_%05d.png")), maxFrames);
    return run(command).then([resource = std::move(resource), folder](QFuture<void> extracted) mutable {
        // Taken out of the continuation, which may outlive this call, so a failure removes the
        // folder now rather than whenever the continuation happens to be destroyed.
        const std::shared_ptr<FrameFolder> owned = std::move(folder);
        try {
            extracted.waitForFinished();
        } catch (const Failure& error) {
            throw Failure(error.message());
        }
        MediaResource video = loadExtractedFrames(std::move(resource), owned->path());
        if (!video.framePaths.isEmpty()) video.frameFolder = owned;
        return video;
    });
}

}  // namespace

QFuture<MediaResource> prepareVideo(MediaResource resource) {
    try {
        requireRegularFile(resource.path);
    } catch (const Failure& error) {
        return failedFuture<MediaResource>(error);
    }
    const QString path = resource.path;
    return probeVideo(path)
        .then([resource = std::move(resource)](const VideoProbe& probe) mutable {
            return extractFrames(std::move(resource), probe);
        })
        .unwrap();
}

}  // namespace pavexa
