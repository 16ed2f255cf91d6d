// Times a 15-second 1920 × 1080 MP4 export of the renderer's stress scene against its peer, ffmpeg
// alone encoding the same frames from PNG files, measured in the same run. The last line reads
// "export_video total_s=<s> encode_only_s=<s> ratio=<total/encode>". An optional argument sets
// the length in seconds for a quicker look.
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <cstdio>
#include <cstdlib>

#include "app/core/fonts.h"
#include "app/core/heap_tuning.h"
#include "app/effect/export/frame_render.h"
#include "app/effect/export/video_export.h"
#include "testing/stress_scene.h"

using namespace pavexa;

namespace {

template <typename T>
void await(QFuture<T> future) {
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) loop.exec();
    future.waitForFinished();
}

// The frames the export wrote, written again the same way for the encoder alone.
void writeFrames(const QString& folder, const Scene& scene, const ResourceTable& resources, QSize size,
                 int count) {
    QList<int> indices;
    for (int i = 0; i < count; ++i)
        indices << i;
    QtConcurrent::blockingMap(indices, [&](int i) {
        const QByteArray png =
            encodePng(renderExportImage(scene, resources, i / 30.0, size), PngEffort::Fast);
        QFile file(QDir(folder).filePath(exportFrameFileName(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) std::abort();
    });
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemoryForReuse();  // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerBundledFonts();
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 15;

    ResourceTable resources;
    const Scene scene = bench::stressScene(resources);
    ExportSettings settings;
    settings.longSide = 1920;
    settings.durationSeconds = seconds;
    settings.format = QStringLiteral("mp4");

    QElapsedTimer timer;
    timer.start();
    QFuture<VideoExportResult> exported = exportVideo(nullptr, nullptr, resources, scene, settings);
    await(exported);
    const double totalSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("export_video frames=%d size=1920x1080 bytes=%lld\n", seconds * 30,
                (long long)exported.result().bytes.size());

    QTemporaryDir folder;
    writeFrames(folder.path(), scene, resources, QSize(1920, 1080), seconds * 30);
    timer.restart();
    QFuture<void> encoded = run(encodingCommand(folder.path(), QStringLiteral("mp4")));
    await(encoded);
    const double encodeSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("export_video total_s=%.2f encode_only_s=%.2f ratio=%.2f\n", totalSeconds, encodeSeconds,
                totalSeconds / encodeSeconds);
    return 0;
}
