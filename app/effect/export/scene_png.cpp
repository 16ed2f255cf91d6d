#include <QtConcurrent>

#include <cmath>

#include "app/effect/export/export_size.h"
#include "app/effect/export/frame_render.h"
#include "app/effect/export/video_export.h"
#include "app/effect/media/video_media.h"
#include "app/effect/media/video_reader.h"

namespace pavexa {

namespace {

// The full-size frame behind the preview frame that frameAt shows at t, decoded from the
// source, or a null image when there is none or it cannot be decoded (the preview frame is
// drawn then).
QImage fullSizePreviewFrame(const MediaResource& video, double t, QSize size) {
    const qsizetype count = video.frames.size();
    if (count == 0 || !(video.fps > 0) || video.path.isEmpty()) return {};
    // The preview shows every step-th frame of the clip at 30 per second, at 30 divided by the step.
    const qsizetype step = std::max<qsizetype>(qRound(kVideoFps / video.fps), 1);
    const qsizetype position = loopedFrameIndex(t, video.fps, count) * step;
    try {
        return VideoReader::single(video, size, int(position));
    } catch (const Failure&) {
        return {};
    }
}

}  // namespace

QFuture<QByteArray> scenePngBytes(const Scene& scene, const ResourceTable& resources, double previewTime,
                                  int longSide) {
    const QSize size = pngExportSize(scene.canvasW, scene.canvasH, longSide);
    return QtConcurrent::run([scene = scene.copy(), resources, previewTime, size] {
        QHash<int, QImage> stills;
        for (int id : videoSourceIds(scene)) {
            const auto video = resources.constFind(id);
            if (video == resources.constEnd()) continue;
            const QImage frame = fullSizePreviewFrame(*video, previewTime, size);
            if (!frame.isNull()) stills.insert(id, frame);
        }
        const QImage raster = renderExportImage(scene, withStillFrames(resources, stills), previewTime, size);
        return encodePng(raster, PngEffort::Small);
    });
}

}  // namespace pavexa
