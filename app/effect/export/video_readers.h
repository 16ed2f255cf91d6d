#pragma once

#include <QHash>
#include <QImage>
#include <QSize>

#include <memory>

#include "app/effect/media/cancel_token.h"
#include "app/effect/media/video_reader.h"
#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// The decoders of one export: a VideoReader for each video the scene's screens show, each at
// most the export's frame size.
class VideoReaders {
  public:
    VideoReaders(const Scene& scene, const ResourceTable& resources, QSize frameSize, CancelToken cancel);

    // The frame each video shows at time t (seconds) of the export, by media id: source frame
    // floor(t · kVideoFps), looping. Blocks while it is decoded; throws Failure.
    QHash<int, QImage> frames(double t);

    // Ends every decoder and waits until their processes are gone.
    void stop();

  private:
    QHash<int, std::shared_ptr<VideoReader>> readers_;
};

}  // namespace pavexa
