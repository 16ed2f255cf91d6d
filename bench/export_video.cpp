// Times 15-second 1920 × 1080 MP4 exports against their peer, ffmpeg alone encoding the same
// frames from a raw file: the floor of a pipeline that renders and encodes (render CPU and
// encode CPU over encode CPU). Two scenes in one run: a typical one (a photo with two flat
// screens, one showing a picture and one a video) and the renderer's stress scene. It prints
// "export_video_typical total_s=<s> encode_only_s=<s> ratio=<total/encode>" and, as its last
// line, "export_video total_s=… encode_only_s=… ratio=…" for the stress scene. An optional
// argument sets the length in seconds for a quicker look.
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "app/core/fonts.h"
#include "app/core/heap_tuning.h"
#include "app/effect/export/video_export.h"
#include "bench/video_bench_support.h"
#include "testing/stress_scene.h"
#include "testing/synthetic_pictures.h"

using namespace pavexa;

namespace {

template <typename T>
QFuture<T> await(QFuture<T> future) {
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) loop.exec();
    future.waitForFinished();
    return future;
}

MediaResource picture(int id, const QImage& image) {
    MediaResource resource;
    resource.id = id;
    resource.kind = ContentKind::Image;
    resource.image = image;
    return resource;
}

ScreenConfig flatScreen(int id, double x, ContentKind content, int mediaId) {
    ScreenConfig screen = ScreenConfig::create(id);
    screen.x = x;
    screen.y = 240;
    screen.sw = 800;
    screen.sh = 450;
    screen.content = content;
    screen.mediaId = mediaId;
    return screen;
}

// A photo with two flat screens, a picture on the left and a 1080p video on the right, the
// video prepared before the clock starts, as an export would find it.
Scene typicalScene(ResourceTable& resources, const QString& folder) {
    resources.insert(1, picture(1, test::syntheticPicture({1920, 1080}, 11)));
    resources.insert(2, picture(2, test::syntheticPicture({1920, 1080}, 22, 16)));
    const QString clip = QDir(folder).filePath(QStringLiteral("clip.mp4"));
    if (!bench::makeClip(clip, 10)) std::abort();
    resources.insert(3, await(prepareVideo(bench::videoResource(3, clip))).result());
    Scene scene;
    scene.canvasW = 1920;
    scene.canvasH = 1080;
    scene.backgroundId = 1;
    scene.screens = {flatScreen(1, 100, ContentKind::Image, 2), flatScreen(2, 1020, ContentKind::Video, 3)};
    return scene;
}

// An ffmpeg in the export's place that only keeps what the encoder is given: the raw frames,
// exactly as the export sends them, and an empty output file so the export completes. The
// videos' decoders are the real ffmpeg.
class RecordingEncoder {
  public:
    RecordingEncoder(const QString& folder, const QString& raw)
        : script_(QDir(folder).filePath(QStringLiteral("record-ffmpeg"))) {
        QFile file(script_);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.write(
            QStringLiteral("#!/bin/sh\ncase \" $* \" in *\" -i - \"*) ;; *) exec ffmpeg \"$@\" ;; esac\n"
                           "for last; do :; done\ncat > '%1' && : > \"$last\"\n")
                .arg(raw)
                .toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        qputenv("PAVEXA_FFMPEG", script_.toUtf8());
    }
    ~RecordingEncoder() { qunsetenv("PAVEXA_FFMPEG"); }

  private:
    QString script_;
};

void measure(const char* name, const Scene& scene, const ResourceTable& resources, int seconds) {
    ExportSettings settings;
    settings.longSide = 1920;
    settings.durationSeconds = seconds;
    settings.format = QStringLiteral("mp4");

    QElapsedTimer timer;
    timer.start();
    const QFuture<VideoExportResult> exported =
        await(exportVideo(nullptr, nullptr, resources, scene, settings));
    const double totalSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("%s frames=%d size=1920x1080 bytes=%lld\n", name, seconds * 30,
                (long long)exported.result().bytes.size());

    QTemporaryDir folder;
    const QString raw = folder.filePath(QStringLiteral("frames.raw"));
    {
        const RecordingEncoder recording(folder.path(), raw);
        await(exportVideo(nullptr, nullptr, resources, scene, settings)).result();
    }
    timer.restart();
    await(
        run(encodingCommand({1920, 1080}, settings.format, raw, folder.filePath(QStringLiteral("out.mp4")))));
    const double encodeSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("%s total_s=%.2f encode_only_s=%.2f ratio=%.2f\n", name, totalSeconds, encodeSeconds,
                totalSeconds / encodeSeconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemoryForReuse();  // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerBundledFonts();
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 15;

    QTemporaryDir media;
    ResourceTable typicalResources;
    const Scene typical = typicalScene(typicalResources, media.path());
    measure("export_video_typical", typical, typicalResources, seconds);

    ResourceTable stressResources;
    const Scene stress = bench::stressScene(stressResources);
    measure("export_video", stress, stressResources, seconds);
    return 0;
}
