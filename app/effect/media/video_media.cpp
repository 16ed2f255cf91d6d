#include "app/effect/media/video_media.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <algorithm>

namespace pavexa {

namespace {

QStringList sortedFrameFiles(const QString& folder) {
    QStringList paths;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        if (entry.filePath().endsWith(QLatin1String(".png"))) paths << entry.filePath();
    paths.sort();
    return paths;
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

EncoderCommand extractionCommand(const QString& videoPath, const QString& framePattern) {
    return EncoderCommand()
        .words(QStringLiteral("-y -i"))
        .path(videoPath)
        .words(QStringLiteral("-vf fps=30 -vsync 0 -q:v 3"))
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

QFuture<MediaResource> prepareVideo(MediaResource resource) {
    QTemporaryDir folder(QDir::temp().filePath(QLatin1String(kVideoFolderPrefix) + QStringLiteral("XXXXXX")));
    if (!folder.isValid()) return failedFuture<MediaResource>(Failure(folder.errorString()));
    folder.setAutoRemove(false);
    const QString folderPath = folder.path();
    const EncoderCommand command =
        extractionCommand(resource.path, QDir(folderPath).filePath(QStringLiteral("frame_%05d.png")));
    return run(command).then([resource = std::move(resource), folderPath](QFuture<void> extracted) mutable {
        // A video that could not be prepared is never stored, so its frames would only be litter.
        try {
            extracted.waitForFinished();
            MediaResource video = loadExtractedFrames(std::move(resource), folderPath);
            // Only frames are worth keeping for the export; an empty folder would just be left behind.
            if (video.framePaths.isEmpty()) QDir(folderPath).removeRecursively();
            return video;
        } catch (const Failure& error) {
            QDir(folderPath).removeRecursively();
            throw Failure(error.message());
        } catch (...) {
            QDir(folderPath).removeRecursively();
            throw;
        }
    });
}

}  // namespace pavexa
