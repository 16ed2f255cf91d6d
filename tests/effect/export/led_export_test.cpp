// Exports draw screens in their LED look at the export's own resolution.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include "app/effect/export/video_export.h"
#include "testing/case_names.h"
#include "testing/led_dots.h"
#include "testing/media_fixtures.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

using namespace std::chrono_literals;

constexpr QSize kLeds(24, 12);

// A 480 × 240 canvas with one flat grey screen of 24 × 12 LEDs, 10 canvas pixels each, at a
// 10 mm pitch seen from 1 m: dots show wherever an LED spans enough output pixels.
Scene ledScene() {
    Scene scene;
    scene.canvasW = 480;
    scene.canvasH = 240;
    scene.baseColor = Qt::black;
    ScreenConfig screen = ScreenConfig::create(1);
    screen.x = 120;
    screen.y = 60;
    screen.sw = 240;
    screen.sh = 120;
    screen.shadow = false;
    screen.border = 0;
    screen.text.clear();
    screen.backgroundColor = QColor(0x80, 0x80, 0x80);
    screen.ledW = kLeds.width();
    screen.ledH = kLeds.height();
    screen.pitchMm = 10;
    screen.viewingDistance = 1;
    screen.ledLook = true;
    scene.screens = {screen};
    return scene;
}

// The screen's box in an export `scale` times the canvas size.
QRectF boxAt(double scale) {
    return QRectF(120 * scale, 60 * scale, 240 * scale, 120 * scale);
}

struct PngCase {
    const char* name;
    int longSide;  // 0: the canvas size
    double scale;
    bool dots;
};

class LedPng : public testing::TestWithParam<PngCase> {};

// The PNG shows the dots where its resolution gives an LED enough pixels, and the plain grid
// where it does not, however large the canvas shows the LEDs.
TEST_P(LedPng, Dots) {
    const PngCase c = GetParam();
    const QImage picture = QImage::fromData(scenePngBytes(ledScene(), {}, 0, c.longSide).result(), "PNG");
    ASSERT_EQ(picture.width(), int(480 * c.scale));
    const double contrast = test::dotContrast(picture, boxAt(c.scale), kLeds);
    if (c.dots)
        EXPECT_GT(contrast, 100);
    else
        EXPECT_LT(std::abs(contrast), 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LedPng,
                         testing::Values(PngCase{"canvasSize", 0, 1, true}, PngCase{"larger", 1920, 4, true},
                                         // 1.5 pixels per LED.
                                         PngCase{"small", 72, 0.15, false}),
                         test::ByName());

// Every frame of a video export shows the dots too: frame 0 decoded by ffmpeg.
TEST(LedVideo, Dots) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ExportSettings settings;
    settings.durationSeconds = 1;
    settings.format = QStringLiteral("webm");
    const ResourceTable resources;
    const Scene scene = ledScene();
    QFuture<VideoExportResult> video = exportVideo(nullptr, nullptr, resources, scene, settings);
    ASSERT_TRUE(test::waitUntil([&] { return video.isFinished(); }, 120s));
    const QString path = QDir(folder.path()).filePath(QStringLiteral("led.webm"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(video.result().bytes);
    file.close();
    const QImage frame = test::videoFrame(path, 0);
    ASSERT_EQ(frame.size(), QSize(480, 240));
    // Less than in the PNG: the encoder halves the colours' resolution and smooths a little.
    EXPECT_GT(test::dotContrast(frame, boxAt(1), kLeds), 60);
}

}  // namespace
}  // namespace pavexa
