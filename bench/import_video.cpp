// How long a chosen 10-second 1080p video takes until it plays (every preview frame decoded),
// against ffmpeg decoding the same clip to nothing in the same run, and until its full-size frame
// files for the export are extracted. The last line reads
// "import_video playable_s=<s> ffmpeg_decode_s=<s> ratio=<playable/decode> extraction_s=<s>".
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "bench/video_bench_support.h"

using namespace pavexa;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTemporaryDir folder;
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
    const QStringList files = QFuture<QStringList>(video.extraction).result();
    const double extraction = timer.nsecsElapsed() / 1e9;
    std::printf("import_video frames=%lld frame=%dx%d files=%lld\n", (long long)video.frames.size(),
                video.frames.first().size().width(), video.frames.first().size().height(),
                (long long)files.size());
    std::printf("import_video playable_s=%.2f ffmpeg_decode_s=%.2f ratio=%.2f extraction_s=%.2f\n", playable,
                decode, playable / decode, extraction);
    return 0;
}
