// Memory of a 60-second 1080p video's preview frames after prepareVideo, against the 300 full
// 32-bit frames a literal reading of the rule would keep. The last line reads
// "video_preview_memory preview_mb=<MB> full_frames_mb=<MB> ratio=<preview/full>".
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "app/effect/media/video_media.h"

using namespace pavexa;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("site 1080p.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                            "testsrc2=size=1920x1080:rate=30:duration=60", "-c:v", "libx264",
                                            "-preset", "ultrafast", "-pix_fmt", "yuv420p", path});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) return 1;

    MediaResource video;
    video.id = 1;
    video.kind = ContentKind::Video;
    video.path = path;
    QElapsedTimer timer;
    timer.start();
    QFuture<MediaResource> prepared = prepareVideo(video);
    video = prepared.result();
    const double seconds = timer.nsecsElapsed() / 1e9;

    qint64 previewBytes = 0;
    for (const QImage& frame : video.frames)
        previewBytes += frame.sizeInBytes();
    const qint64 fullBytes = qint64(kMaxPreviewFrames) * 1920 * 1080 * 4;
    std::printf("video_preview_memory files=%lld frames=%lld frame=%dx%d prepare_s=%.1f\n",
                (long long)video.framePaths.size(), (long long)video.frames.size(),
                video.frames.isEmpty() ? 0 : video.frames.first().width(),
                video.frames.isEmpty() ? 0 : video.frames.first().height(), seconds);
    if (!video.framePaths.isEmpty()) QFileInfo(video.framePaths.first()).absoluteDir().removeRecursively();
    std::printf("video_preview_memory preview_mb=%.0f full_frames_mb=%.0f ratio=%.2f\n", previewBytes / 1e6,
                fullBytes / 1e6, double(previewBytes) / fullBytes);
    return 0;
}
