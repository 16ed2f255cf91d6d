#include "app/effect/export/frame_render.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

#include "app/core/fast_png.h"

namespace pavexa {

namespace {

// Qt's PNG writer turns quality q into zlib level (100 − q) · 9 / 91: 85 gives level 1, which
// writes a 1080p frame in about half the time of the default at some 20 % more bytes.
constexpr int kFastPngQuality = 85;

}  // namespace

QList<int> videoSourceIds(const Scene& scene) {
    QList<int> ids;
    for (const ScreenConfig& screen : scene.screens)
        if (screen.content == ContentKind::Video && screen.mediaId && !ids.contains(*screen.mediaId))
            ids << *screen.mediaId;
    return ids;
}

ResourceTable withStillFrames(ResourceTable resources, const QHash<int, QImage>& stills) {
    for (auto it = stills.constBegin(); it != stills.constEnd(); ++it) {
        const auto video = resources.constFind(it.key());
        if (video == resources.constEnd()) continue;
        MediaResource still;
        still.id = video->id;
        still.name = video->name;
        still.path = video->path;
        still.kind = ContentKind::Image;
        still.image = it.value();
        resources.insert(it.key(), still);
    }
    return resources;
}

void renderExportFrame(QImage& raster, const Scene& scene, const ResourceTable& resources, double t,
                       QSize size, RenderCache* cache) {
    if (raster.size() != size || raster.format() != QImage::Format_RGB32)
        raster = QImage(size, QImage::Format_RGB32);
    if (raster.isNull()) return;
    raster.fill(Qt::black);
    QPainter painter(&raster);
    renderScene(painter, scene, resources, t, size.width(), size.height(), cache);
}

QImage renderExportImage(const Scene& scene, const ResourceTable& resources, double t, QSize size,
                         RenderCache* cache) {
    QImage image;
    renderExportFrame(image, scene, resources, t, size, cache);
    return image;
}

QByteArray encodePng(const QImage& image, PngEffort effort) {
    if (effort == PngEffort::Fast && image.format() == QImage::Format_RGB32)
        return encodeOpaquePngFast(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (effort == PngEffort::Fast) writer.setQuality(kFastPngQuality);
    // The writer turns 32-bit opaque rows into 24-bit ones one at a time, which costs more than
    // converting the whole image at once; the file is the same.
    const bool opaque = image.format() == QImage::Format_RGB32;
    if (!writer.write(opaque ? image.convertToFormat(QImage::Format_RGB888) : image)) return {};
    return bytes;
}

}  // namespace pavexa
