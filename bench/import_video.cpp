// How long a chosen 10-second 1080p video takes until it plays (every preview frame decoded),
// against ffmpeg decoding the same clip to nothing in the same run, and the bytes the import left
// in the temporary folder. The last line reads
// "import_video playable_s=<s> ffmpeg_decode_s=<s> ratio=<playable/decode> temp_bytes=<bytes>".
#include <QDirIterator>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "bench/video_bench_support.h"

using namespace pavexa;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTemporaryDir folder, temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const QString path = folder.filePath(QStringLiteral("site 1080p.mp4"));
    if (!bench::makeClip(path, 10)) return 1;

    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-i", path, "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) return 1;
    const double decode = timer.nsecsElapsed() / 1e9;

    timer.restart();
    const MediaResource video = prepareVideo(bench::videoResource(1, path)).result();
    const double playable = timer.nsecsElapsed() / 1e9;
    qint64 tempBytes = 0;
    for (QDirIterator it(temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        tempBytes += QFileInfo(it.next()).size();
    std::printf("import_video frames=%lld frame=%dx%d\n", (long long)video.frames.size(),
                video.frames.first().size().width(), video.frames.first().size().height());
    std::printf("import_video playable_s=%.2f ffmpeg_decode_s=%.2f ratio=%.2f temp_bytes=%lld\n", playable,
                decode, playable / decode, (long long)tempBytes);
    return 0;
}
