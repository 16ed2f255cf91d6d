#include "app/offer/mockup_pictures.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include "app/core/failure.h"
#include "app/effect/export/export_size.h"
#include "app/effect/export/video_export.h"
#include "app/effect/media/scene_file.h"
#include "app/effect/media/video_media.h"
#include "app/effect/scene/resources.h"

namespace pavexa {

namespace {

// Whether the scene shows the medium: as its background or on a screen of picture or video.
bool isDrawn(const SceneMediaRef& media, const Scene& scene) {
    if (scene.backgroundId == media.id) return true;
    return std::any_of(scene.screens.begin(), scene.screens.end(), [&](const ScreenConfig& screen) {
        return screen.mediaId == media.id &&
               (screen.content == ContentKind::Image || screen.content == ContentKind::Video);
    });
}

ResourceTable loadMedia(const SceneFile& file) {
    QStringList missing;
    for (const SceneMediaRef& media : file.media)
        if (isDrawn(media, file.scene) && !QFileInfo(media.path).isFile()) missing << media.path;
    if (!missing.isEmpty())
        throw Failure::badInput(
            QStringLiteral("场景的素材文件不存在：%1").arg(missing.join(QStringLiteral("、"))));
    ResourceTable resources;
    for (const SceneMediaRef& media : file.media) {
        if (!isDrawn(media, file.scene)) continue;
        MediaResource resource;
        resource.id = media.id;
        resource.name = QFileInfo(media.path).fileName();
        resource.kind = media.kind;
        resource.path = media.path;
        MediaResource loaded = media.kind == ContentKind::Video ? prepareVideo(resource).result()
                                                                : loadImageResource(resource).result();
        if (loaded.extraction.isValid()) loaded.framePaths = loaded.extraction.result();
        resources.insert(media.id, loaded);
    }
    return resources;
}

QImage rendered(const Scene& scene, const ResourceTable& resources, int longSide) {
    QImage image;
    image.loadFromData(scenePngBytes(scene, resources, 0, longSide).result(), "PNG");
    if (image.isNull()) throw Failure::resource(QStringLiteral("效果图生成失败"));
    return image;
}

}  // namespace

Scene colourBarsScene(const DrawModel& model) {
    Scene scene;
    ScreenConfig& screen = scene.screens.first();
    screen.content = ContentKind::Bars;
    const double share = 0.7;
    const double aspect = model.height > 0 ? model.width / model.height : 16.0 / 9.0;
    screen.sw = std::min(scene.canvasW * share, scene.canvasH * share * aspect);
    screen.sh = screen.sw / aspect;
    screen.x = (scene.canvasW - screen.sw) / 2;
    screen.y = (scene.canvasH - screen.sh) / 2;
    return scene;
}

MockupPictures renderMockup(const std::optional<QString>& scenePath, const DrawModel& model, int longSide) {
    MockupPictures pictures;
    if (!scenePath) {
        pictures.day = rendered(colourBarsScene(model), {}, longSide);
        return pictures;
    }
    const SceneFile file = readSceneFile(*scenePath);
    const ResourceTable resources = loadMedia(file);
    pictures.fromScene = true;
    Scene day = file.scene.copy();
    day.ambient = 1;
    pictures.day = rendered(day, resources, longSide);
    if (file.scene.ambient < 1) pictures.night = rendered(file.scene, resources, longSide);
    return pictures;
}

}  // namespace pavexa
