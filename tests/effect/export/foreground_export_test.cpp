// The foreground stands in front of the screen in the PNG export and in every video frame, as in
// the live view: the same renderer draws them all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "app/effect/export/video_export.h"
#include "app/effect/scene/mask_painting.h"
#include "testing/media_fixtures.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

using namespace std::chrono_literals;

// A 320 × 180 site: a flat yellow photo of the canvas's size, a blue screen across the middle,
// and a pole painted over the screen's right part.
Scene poleScene(ResourceTable& resources) {
    QImage yellow(320, 180, QImage::Format_RGB32);
    yellow.fill(QColor(230, 200, 40));
    MediaResource photo;
    photo.id = 4;
    photo.kind = ContentKind::Image;
    photo.image = yellow;
    resources.insert(photo.id, photo);
    Scene scene;
    scene.canvasW = 320;
    scene.canvasH = 180;
    scene.backgroundId = photo.id;
    ScreenConfig screen = ScreenConfig::create(1);
    screen.x = 40;
    screen.y = 50;
    screen.sw = 240;
    screen.sh = 80;
    screen.content = ContentKind::Text;
    screen.text.clear();
    screen.backgroundColor = QColor(20, 40, 240);
    screen.shadow = false;
    screen.border = 0;
    scene.screens = {screen};
    scene.foregroundMask = ForegroundMask(yellow.size());
    fillMaskPolygon(scene.foregroundMask, QPolygonF(QRectF(200, 0, 30, 180)));
    return scene;
}

TEST(ForegroundExport, PngAndVideoFrame) {
    QTemporaryDir temp, outputs;
    ASSERT_TRUE(temp.isValid() && outputs.isValid());
    test::ScopedEnvironmentVariable tmpdir("TMPDIR", temp.path().toLocal8Bit());
    test::ScopedEnvironmentVariable noSetting("PAVEXA_FFMPEG");
    ResourceTable resources;
    const Scene scene = poleScene(resources);

    const QImage png = QImage::fromData(scenePngBytes(scene, resources, 0, 0).result(), "PNG");
    ASSERT_EQ(png.size(), QSize(320, 180));
    EXPECT_EQ(png.pixel(215, 90), qRgb(230, 200, 40));  // the pole in front of the screen
    EXPECT_EQ(png.pixel(150, 90), qRgb(20, 40, 240));   // the screen beside it
    EXPECT_EQ(png.pixel(250, 90), qRgb(20, 40, 240));

    ExportSettings chosen;
    chosen.durationSeconds = 1;
    chosen.format = QStringLiteral("mp4");
    QFuture<VideoExportResult> future = exportVideo(nullptr, nullptr, resources, scene, chosen);
    ASSERT_TRUE(test::waitUntil([&] { return future.isFinished(); }, 120s));
    const QString path = QDir(outputs.path()).filePath(QStringLiteral("pole.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(future.result().bytes);
    file.close();
    const QImage frame = test::videoFrame(path, 0);
    ASSERT_EQ(frame.size(), QSize(320, 180));
    const auto around = [&](int x, int y) { return test::meanColour(frame.copy(x - 2, y - 2, 5, 5)); };
    EXPECT_LT(test::colourDistance(around(215, 90), QColor(230, 200, 40)), 20);
    EXPECT_LT(test::colourDistance(around(150, 90), QColor(20, 40, 240)), 20);
    EXPECT_LT(test::colourDistance(around(250, 90), QColor(20, 40, 240)), 20);
}

}  // namespace
}  // namespace pavexa
