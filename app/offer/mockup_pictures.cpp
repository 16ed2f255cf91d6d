/*
 * Renders a scene, or a designed screen on its own, into the pictures of a mockup. Both
 * renderMockup() overloads gather the media the scene draws and then meet in renderScene(); they
 * differ in where the media come from, a scene file or an already filled table. Media problems are
 * raised before the first picture is rendered. Loading and rendering wait on the result of
 * asynchronous work, so the calling thread blocks until the pictures are done.
 */
#include "app/offer/mockup_pictures.h"

#include <QFileInfo>
#include <QRectF>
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

// Room left around a screen in its close view, as a share of its larger side: enough of the
// site to see where it stands.
constexpr double kCloseViewMargin = 0.25;

// A screen may hold a media id while showing something else, such as colour bars; that id does not
// count unless the background or another screen draws it.
bool isDrawn(int id, const Scene& scene) {
    if (scene.backgroundId == id) return true;
    return std::any_of(scene.screens.begin(), scene.screens.end(), [&](const ScreenConfig& screen) {
        return screen.mediaId == id &&
               (screen.content == ContentKind::Image || screen.content == ContentKind::Video);
    });
}

// The ids of every medium the scene shows: its background and the pictures and videos of screens.
QList<int> drawnMedia(const Scene& scene) {
    // The background comes first, then the screens in scene order; a medium used twice is listed
    // once.
    QList<int> ids;
    if (scene.backgroundId) ids << *scene.backgroundId;
    for (const ScreenConfig& screen : scene.screens)
        if (screen.mediaId && isDrawn(*screen.mediaId, scene) && !ids.contains(*screen.mediaId))
            ids << *screen.mediaId;
    return ids;
}

// Two passes: the first collects all missing paths so that the error names them together, and only
// then does loading start. Media the scene does not draw are skipped in both, so an unused
// reference to a deleted file does not stop the export.
ResourceTable loadMedia(const SceneFile& file) {
    QStringList missing;
    for (const SceneMediaRef& media : file.media)
        if (isDrawn(media.id, file.scene) && !QFileInfo(media.path).isFile()) missing << media.path;
    if (!missing.isEmpty())
        throw Failure::badInput(
            QStringLiteral("场景的素材文件不存在：%1").arg(missing.join(QStringLiteral("、"))));
    ResourceTable resources;
    for (const SceneMediaRef& media : file.media) {
        if (!isDrawn(media.id, file.scene)) continue;
        MediaResource resource;
        resource.id = media.id;
        resource.name = QFileInfo(media.path).fileName();
        resource.kind = media.kind;
        resource.path = media.path;
        resources.insert(media.id, media.kind == ContentKind::Video ? prepareVideo(resource).result()
                                                                    : loadImageResource(resource).result());
    }
    return resources;
}

// The window's media the scene shows, each loaded; refuses those that are not.
ResourceTable loadedMedia(const Scene& scene, const ResourceTable& resources) {
    // Sorts the drawn media into still reading, failed and usable.
    QStringList reading, missing;
    ResourceTable shown;
    for (const int id : drawnMedia(scene)) {
        const auto found = resources.find(id);
        if (found == resources.end()) {
            // Without a table entry there is no name to show, so the message gives the id, such as
            // "#7".
            missing << QStringLiteral("#%1").arg(id);
            continue;
        }
        const MediaResource& media = *found;
        // Tested before the content, since a medium still loading may have no image or frames yet
        // and would be reported as failed.
        if (media.loading)
            reading << media.name;
        else if (media.kind == ContentKind::Image ? media.image.isNull() : media.frames.isEmpty())
            missing << media.name;
        else
            shown.insert(id, media);
    }
    // Reported before the failed ones, so a message about failures appears only when nothing is
    // still loading.
    if (!reading.isEmpty())
        throw Failure::badInput(
            QStringLiteral("素材仍在读取：%1，请读取完成后再导出").arg(reading.join(QStringLiteral("、"))));
    if (!missing.isEmpty())
        throw Failure::badInput(
            QStringLiteral("场景的素材未能载入：%1").arg(missing.join(QStringLiteral("、"))));
    return shown;
}

QImage rendered(const Scene& scene, const ResourceTable& resources, int longSide) {
    QImage image;
    image.loadFromData(scenePngBytes(scene, resources, 0, longSide).result(), "PNG");
    // A null picture must not get through: further on, a null night picture means that the scene
    // has none.
    if (image.isNull()) throw Failure::resource(QStringLiteral("效果图生成失败"));
    return image;
}

// The screen with some of the site around it, cut from `day`, which shows the whole canvas.
QImage closeView(const ScreenConfig& screen, const Scene& scene, const QImage& day) {
    // A null result tells renderScene() to leave this screen out.
    if (!isDrawable(screen)) return {};
    const QList<QPointF> outline = boundary(screen);
    QRectF box = QPolygonF(outline).boundingRect();
    const double margin = std::max(box.width(), box.height()) * kCloseViewMargin;
    box.adjust(-margin, -margin, margin, margin);
    // One scale serves both axes, as the picture keeps the canvas proportions. A 400 × 200 screen
    // gets a margin of 100 and becomes 600 × 400; with a canvas 1920 wide and a picture 3840 wide,
    // the cut is 1200 × 800 pixels.
    const double scale = day.width() / scene.canvasW;
    // Rounded outwards, then clipped to the picture, since QImage::copy would fill the parts
    // outside it with blank pixels. A screen wholly off the canvas leaves an empty cut.
    const QRect cut = QRectF(box.left() * scale, box.top() * scale, box.width() * scale, box.height() * scale)
                          .toAlignedRect()
                          .intersected(day.rect());
    return cut.isEmpty() ? QImage() : day.copy(cut);
}

MockupPictures renderScene(const Scene& scene, const ResourceTable& resources, int longSide,
                           const MockupStep& step) {
    // Ambient 0.4 gives two pictures, ambient 1 only the day. Close views are cut from the day
    // picture without rendering, so they are not counted as steps.
    const int count = scene.ambient < 1 ? 2 : 1;
    MockupPictures pictures;
    pictures.fromScene = true;
    // The day picture needs full ambient light, set on a copy; the night picture uses the scene
    // with its own value.
    Scene day = scene.copy();
    day.ambient = 1;
    if (step) step(0, count);
    pictures.day = rendered(day, resources, longSide);
    if (count > 1) {
        if (step) step(1, count);
        pictures.night = rendered(scene, resources, longSide);
    }
    for (const ScreenConfig& screen : scene.screens)
        if (QImage view = closeView(screen, scene, pictures.day); !view.isNull())
            pictures.screens.append({screen.name, view});
    return pictures;
}

MockupPictures renderScreenAlone(const DrawModel& model, int longSide, const MockupStep& step) {
    if (step) step(0, 1);
    MockupPictures pictures;
    // Colour bars need no media, hence the empty table.
    pictures.day = rendered(colourBarsScene(model), {}, longSide);
    return pictures;
}

}  // namespace

Scene colourBarsScene(const DrawModel& model) {
    Scene scene;
    ScreenConfig& screen = scene.screens.first();
    screen.content = ContentKind::Bars;
    // The screen takes at most 70 % of the canvas in either direction. For a 4000 × 2000 model on
    // a 1600 × 900 canvas the width is min(1120, 1260) = 1120 and the height 560, placed at (240,
    // 170). A model without height falls back to 16:9.
    const double share = 0.7;
    const double aspect = model.height > 0 ? model.width / model.height : 16.0 / 9.0;
    screen.sw = std::min(scene.canvasW * share, scene.canvasH * share * aspect);
    screen.sh = screen.sw / aspect;
    screen.x = (scene.canvasW - screen.sw) / 2;
    screen.y = (scene.canvasH - screen.sh) / 2;
    return scene;
}

bool showsSite(const Scene& scene) {
    return !drawnMedia(scene).isEmpty();
}

MockupPictures renderMockup(const std::optional<QString>& scenePath, const DrawModel& model, int longSide,
                            const MockupStep& step) {
    // A given path is rendered as a scene even when it has no site picture; the other overload
    // asks showsSite() first.
    if (!scenePath) return renderScreenAlone(model, longSide, step);
    const SceneFile file = readSceneFile(*scenePath);
    return renderScene(file.scene, loadMedia(file), longSide, step);
}

MockupPictures renderMockup(const Scene& scene, const ResourceTable& resources, const DrawModel& model,
                            int longSide, const MockupStep& step) {
    if (!showsSite(scene)) return renderScreenAlone(model, longSide, step);
    return renderScene(scene, loadedMedia(scene, resources), longSide, step);
}

}  // namespace pavexa
