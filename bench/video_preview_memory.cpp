// Resident memory with eight 60-second 1080p videos loaded at once, as eight screens would show
// them, against the goal of 2 GB. The last line reads
// "video_preview_memory resident_mb=<MB> preview_mb=<MB> goal_mb=2048 ratio=<resident/goal>".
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
    if (!bench::makeClip(path, 60, QStringLiteral("500k"))) return 1;
    // Eight copies, so no load can share another's file.
    QList<QFuture<MediaResource>> loads;
    for (int i = 0; i < 8; ++i) {
        const QString copy = folder.filePath(QStringLiteral("clip %1.mp4").arg(i));
        if (!QFile::copy(path, copy)) return 1;
        loads << prepareVideo(bench::videoResource(i + 1, copy));
    }
    QList<MediaResource> videos;
    qint64 previewBytes = 0;
    for (QFuture<MediaResource>& load : loads) {
        videos << load.result();
        for (const PreviewFrame& frame : videos.last().frames)
            previewBytes += frame.byteCount();
    }
    const double resident = bench::residentMb();
    std::printf("video_preview_memory frames=%lld frame=%dx%d\n", (long long)videos.first().frames.size(),
                videos.first().frames.first().size().width(), videos.first().frames.first().size().height());
    std::printf("video_preview_memory resident_mb=%.0f preview_mb=%.0f goal_mb=2048 ratio=%.2f\n", resident,
                previewBytes / 1e6, resident / 2048);
    return 0;
}
