#include "app/effect/media/video_media.h"

#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/core/regular_file.h"

namespace pavexa {

namespace {

template <typename T>
QFuture<T> failedFuture(const Failure& error) {
    return QtConcurrent::run([error]() -> T { throw error; });
}

}  // namespace

PreviewSampling previewSampling(int frameCount) {
    PreviewSampling sampling;
    sampling.step = std::max((frameCount + kMaxPreviewFrames - 1) / kMaxPreviewFrames, 1);
    for (int position = 0; position < frameCount; position += sampling.step)
        sampling.positions << position;
    sampling.fps = double(kVideoFps) / sampling.step;
    return sampling;
}

int videoFrameLimit(const VideoProbe& probe) {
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

namespace {

int percentOf(double done, double total) {
    return int(std::clamp(done / total, 0.0, 1.0) * 100);
}

struct StreamedPreview {
    QList<PreviewFrame> frames;
    double fps = kVideoFps;
};

// The preview frames decoded straight from the video at their small size, every step-th frame of
// the clip at 30 fps, so the preview shows exactly the frames the export will.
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

// What a probe must show of a video we take on; throws Failure otherwise.
void checkProbe(const VideoProbe& probe) {
    videoFrameLimit(probe);
    // Without a size the raw frames could not be cut apart.
    if (probe.size.isEmpty()) throw Failure::badInput(QStringLiteral("无法读取视频的画面尺寸。"));
}

// Runs on a worker once the video is probed; completes like prepareVideo.
QFuture<MediaResource> startVideo(MediaResource resource, const VideoProbe& probe,
                                  const std::function<void(int)>& onPercent, const CancelToken& cancel) {
    checkProbe(probe);
    return streamPreview(resource.path, probe, onPercent, cancel)
        .then([resource = std::move(resource)](StreamedPreview streamed) mutable {
            resource.frames = std::move(streamed.frames);
            resource.fps = streamed.fps;
            return std::move(resource);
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
            // A clip that announces no length is measured first, so that the frame limit and the
            // preview's sampling go by what it really holds.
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

QFuture<MediaResource> checkVideoForExport(MediaResource resource, CancelToken cancel) {
    try {
        requireRegularFile(resource.path);
    } catch (const Failure& error) {
        return failedFuture<MediaResource>(error);
    }
    const QString path = resource.path;
    return probeVideo(path, std::move(cancel))
        .then([resource = std::move(resource)](const VideoProbe& probe) {
            checkProbe(probe);
            return resource;
        });
}

}  // namespace pavexa
