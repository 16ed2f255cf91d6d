/*
 * Keeps one reader for each usable video of a scene and asks them in turn for the frame of a given
 * moment; copies of one cancel token let a single cancel reach them all.
 */
#include "app/effect/export/video_readers.h"

#include <cmath>

#include "app/effect/export/frame_render.h"

namespace pavexa {

VideoReaders::VideoReaders(const Scene& scene, const ResourceTable& resources, QSize frameSize,
                           CancelToken cancel) {
    for (int id : videoSourceIds(scene)) {
        const auto video = resources.constFind(id);
        // An id skipped here is also absent from what frames() returns.
        if (video == resources.constEnd() || video->kind != ContentKind::Video || video->path.isEmpty())
            continue;
        readers_.insert(id, std::make_shared<VideoReader>(*video, frameSize, cancel));
    }
}

QHash<int, QImage> VideoReaders::frames(double t) {
    // At 30 fps, t = 0.51 gives 15.3, so frame 15.
    const int index = int(std::floor(t * kVideoFps));
    QHash<int, QImage> frames;
    for (auto it = readers_.constBegin(); it != readers_.constEnd(); ++it)
        frames.insert(it.key(), it.value()->frame(index));
    return frames;
}

void VideoReaders::stop() {
    for (const std::shared_ptr<VideoReader>& reader : std::as_const(readers_))
        reader->stop();
}

}  // namespace pavexa
