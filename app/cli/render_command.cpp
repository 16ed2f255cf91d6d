#include "app/cli/render_command.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>

#include <cmath>
#include <cstdio>

#include "app/cli/interrupt.h"
#include "app/core/display_text.h"
#include "app/core/file_writing.h"
#include "app/effect/export/video_export.h"
#include "app/effect/export/video_format.h"
#include "app/effect/media/scene_file.h"
#include "app/effect/media/video_media.h"

namespace pavexa {

namespace {

const char kUsage[] =
    "usage: pavexa render <scene.json> -o <out.png|out.mp4|out.webm> [--time <seconds>]\n"
    "                     [--resolution scene|1280|1920|2560] [--duration 5|10|15|30]\n";

constexpr int kDone = 0;

struct RenderOptions {
    QString scenePath;
    QString outputPath;
    QString format;  // "png", "mp4" or "webm"
    double time = 0;
    int longSide = 1920;
    int durationSeconds = 15;
    bool help = false;
};

void printTo(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

[[noreturn]] void badArguments(const QString& message) {
    throw Failure::badInput(message + u'\n' + QString::fromLatin1(kUsage));
}

RenderOptions parseOptions(const QStringList& args) {
    RenderOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) badArguments(QStringLiteral("%1 需要一个值").arg(arg));
            return args[++i];
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
            return options;
        } else if (arg == QLatin1String("-o")) {
            options.outputPath = value();
        } else if (arg == QLatin1String("--time")) {
            bool ok = false;
            options.time = value().toDouble(&ok);
            if (!ok || !std::isfinite(options.time)) badArguments(QStringLiteral("--time 应为秒数"));
        } else if (arg == QLatin1String("--resolution")) {
            const QString resolution = value();
            if (resolution == QLatin1String("scene"))
                options.longSide = 0;
            else if (QStringList{"1280", "1920", "2560"}.contains(resolution))
                options.longSide = resolution.toInt();
            else
                badArguments(QStringLiteral("--resolution 应为 scene、1280、1920 或 2560"));
        } else if (arg == QLatin1String("--duration")) {
            const QString duration = value();
            if (!QStringList{"5", "10", "15", "30"}.contains(duration))
                badArguments(QStringLiteral("--duration 应为 5、10、15 或 30"));
            options.durationSeconds = duration.toInt();
        } else if (arg.startsWith(u'-') || !options.scenePath.isEmpty()) {
            badArguments(QStringLiteral("无法识别的参数：%1").arg(arg));
        } else {
            options.scenePath = arg;
        }
    }
    if (options.scenePath.isEmpty()) badArguments(QStringLiteral("缺少场景文件"));
    if (options.outputPath.isEmpty()) badArguments(QStringLiteral("缺少 -o 输出文件"));
    options.format = QFileInfo(options.outputPath).suffix().toLower();
    if (options.format != QLatin1String("png") && !findVideoFormat(options.format))
        badArguments(QStringLiteral("输出文件应以 .png、.mp4 或 .webm 结尾"));
    return options;
}

// Waits for the future while running this thread's event loop, which the export needs.
template <typename T>
QFuture<T> await(QFuture<T> future) {
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished()) loop.exec();
    }
    future.waitForFinished();  // rethrows a failure
    return future;
}

// The media the picture needs: the background and the media of picture and video screens.
bool isDrawn(const SceneMediaRef& media, const Scene& scene) {
    if (scene.backgroundId == media.id) return true;
    for (const ScreenConfig& screen : scene.screens)
        if (screen.mediaId == media.id &&
            (screen.content == ContentKind::Image || screen.content == ContentKind::Video))
            return true;
    return false;
}

// Between steps, since an interrupt ends only the encoder runs under way.
void stopIfInterrupted(const InterruptGuard& interrupt) {
    if (interrupt.interrupted()) throw Failure::cancelled();
}

// Fills `resources` as it goes. A video export decodes its videos itself, so their previews are
// not decoded for it: eight one-minute clips would hold 1.6 GB of preview frames for nothing.
void loadMedia(const SceneFile& file, ResourceTable& resources, bool forVideo,
               const InterruptGuard& interrupt) {
    for (const SceneMediaRef& media : file.media) {
        if (!isDrawn(media, file.scene)) continue;
        stopIfInterrupted(interrupt);
        MediaResource resource;
        resource.id = media.id;
        resource.name = QFileInfo(media.path).fileName();
        resource.kind = media.kind;
        resource.path = media.path;
        try {
            resources.insert(media.id, media.kind != ContentKind::Video
                                           ? await(loadImageResource(resource)).result()
                                       : forVideo ? await(checkVideoForExport(resource)).result()
                                                  : await(prepareVideo(resource)).result());
        } catch (const Failure& error) {
            // The scene names the file, so whatever keeps it from being read is the call's to mend.
            throw Failure::badInput(
                QStringLiteral("无法读取媒体文件 \"%1\"：%2").arg(media.path, error.message()));
        } catch (...) {
            // Not the file's fault (memory ran out, say), so not bad input either.
            throw Failure(QStringLiteral("无法读取媒体文件 \"%1\"：%2")
                              .arg(media.path, failureText(std::current_exception())),
                          {}, failureKind(std::current_exception()));
        }
    }
}

void save(const QString& path, const QByteArray& bytes) {
    const QString failure = writeFileAtomically(path, bytes);
    if (!failure.isEmpty()) throw Failure::file(failure);
}

// A video goes from the encoder straight into its file, never through memory or the temporary
// folder: eight one-minute clips make a file of hundreds of megabytes.
void render(const RenderOptions& options, const Scene& scene, const ResourceTable& resources,
            const InterruptGuard& interrupt) {
    if (options.format == QLatin1String("png")) {
        const QByteArray png =
            await(scenePngBytes(scene, resources, options.time, options.longSide)).result();
        if (png.isEmpty()) throw Failure::resource(QStringLiteral("图片编码失败。"));
        stopIfInterrupted(interrupt);
        save(options.outputPath, png);
        return;
    }
    ExportSettings settings;
    settings.longSide = options.longSide;
    settings.durationSeconds = options.durationSeconds;
    settings.format = options.format;
    settings.outputPath = options.outputPath;
    int shownPercent = -1;
    const auto progress = [&shownPercent](double done) {
        const int percent = int(std::floor(done * 100));
        if (percent == shownPercent) return;
        shownPercent = percent;
        printTo(stderr, QStringLiteral("render: %1%\n").arg(percent));
    };
    await(exportVideo([&interrupt] { return interrupt.interrupted(); }, progress, resources, scene, settings))
        .waitForFinished();
}

// Checked before rendering: a video takes long to render, and only then would the write fail.
void checkOutputFolder(const QString& outputPath) {
    const QFileInfo folder(QFileInfo(outputPath).absolutePath());
    if (!folder.isDir())
        throw Failure::badInput(QStringLiteral("输出文件夹不存在：%1").arg(folder.filePath()));
    if (!folder.isWritable())
        throw Failure::badInput(QStringLiteral("输出文件夹不可写入：%1").arg(folder.filePath()));
}

}  // namespace

int runRenderCommand(const QStringList& args) {
    const InterruptGuard interrupt;
    ResourceTable resources;
    int exitCode = kDone;
    QString message;
    try {
        const RenderOptions options = parseOptions(args);
        if (options.help) {
            printTo(stdout, QString::fromLatin1(kUsage));
            return kDone;
        }
        checkOutputFolder(options.outputPath);
        SceneFile file;
        try {
            file = readSceneFile(options.scenePath);
        } catch (const Failure& error) {
            // The file named on the command line is the call's to mend, whatever kept it from
            // being read.
            throw Failure::badInput(error.message(), error.detail());
        }
        const bool needsEncoder =
            options.format != QLatin1String("png") ||
            std::any_of(file.media.cbegin(), file.media.cend(), [&](const SceneMediaRef& media) {
                return media.kind == ContentKind::Video && isDrawn(media, file.scene);
            });
        if (needsEncoder && findFfmpeg().isEmpty())
            throw Failure::resource(
                QStringLiteral("找不到 ffmpeg 程序（%1）").arg(QLatin1String(kLibraryNotLoaded)));
        loadMedia(file, resources, options.format != QLatin1String("png"), interrupt);
        render(options, file.scene, resources, interrupt);
        printTo(stdout, QStringLiteral("已保存：%1\n").arg(options.outputPath));
    } catch (...) {
        message = failureText(std::current_exception()).trimmed();
        exitCode = exitCodeFor(failureKind(std::current_exception()));
    }
    // A batch run is done with the frames: dropping the videos removes their folders.
    resources.clear();
    // Whatever failed after an interrupt failed because of it.
    if (interrupt.interrupted()) {
        message = QStringLiteral("已中断，临时文件已删除");
        exitCode = interrupt.exitCode();
    }
    // The message may quote a file's own texts (a field name, a media path): escaped.
    if (!message.isEmpty())
        printTo(stderr, QStringLiteral("pavexa render: %1\n").arg(displayMessage(message)));
    return exitCode;
}

}  // namespace pavexa
