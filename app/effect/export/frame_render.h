#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>

#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"
#include "app/effect/scene/model.h"
#include "app/effect/scene/resources.h"

namespace pavexa {

// The distinct media ids of the screens that show a video, in screen order.
QList<int> videoSourceIds(const Scene& scene);

// `resources` with each video in `stills` replaced by a still picture of the given frame (same
// id, name and path, kind Image), so it is drawn from that frame instead of a preview frame.
ResourceTable withStillFrames(ResourceTable resources, const QHash<int, QImage>& stills);

// Renders the scene at time t into an opaque image of `size` pixels, keeping unchanged
// pictures in `cache` when one is given for a sequence of frames.
QImage renderExportImage(const Scene& scene, const ResourceTable& resources, double t, QSize size,
                         RenderCache* cache = nullptr);

// The same into `raster`, whose pixels are reused when it already has that size: a worker that
// renders frame after frame then keeps one block of memory instead of faulting in a new one each
// time. `raster` is null afterwards when no image of that size can be made.
void renderExportFrame(QImage& raster, const Scene& scene, const ResourceTable& resources, double t,
                       QSize size, RenderCache* cache);

// How hard PNG encoding tries: temporary video frames only need to be written quickly.
enum class PngEffort { Fast, Small };

// The image as PNG bytes; empty when the encoder yields nothing.
QByteArray encodePng(const QImage& image, PngEffort effort);

}  // namespace pavexa
