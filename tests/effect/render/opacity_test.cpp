/*
 * Builds one 300 × 200 screen showing a small white image and reads back single pixels, first from
 * the content picture alone and then from the whole rendered frame. The same screen object is
 * altered from check to check, so later checks keep the settings made earlier.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "app/effect/render/render.h"
#include "app/effect/render/render_content.h"

namespace pavexa {
namespace {

// A white picture at 50 % opacity over a black screen background reads half as bright, in the
// content picture and through the whole renderer; text and colour bars keep full strength.
TEST(Opacity, PictureOverBackground) {
    QImage white(64, 36, QImage::Format_RGB32);
    white.fill(Qt::white);
    MediaResource picture;
    picture.id = 1;
    picture.image = white;
    const ResourceTable resources{{1, picture}};

    Scene scene;
    scene.canvasW = 400;
    scene.canvasH = 300;
    ScreenConfig screen = ScreenConfig::create(1);
    screen.x = 50;
    screen.y = 50;
    screen.sw = 300;
    screen.sh = 200;
    screen.content = ContentKind::Image;
    screen.mediaId = 1;
    screen.backgroundColor = Qt::black;
    screen.fit = ContentFit::Stretch;
    screen.shadow = false;
    screen.opacity = 0.5;
    // The scene takes its own copy here, so later changes to screen reach contentPicture but not
    // the scene.
    scene.screens = {screen};

    const QImage content = contentPicture(screen, resources, 0);
    const QColor middle = content.pixelColor(content.width() / 2, content.height() / 2);
    // White over black at 0.5 gives 255 × 0.5 = 127.5, so 128 with room for rounding.
    EXPECT_NEAR(middle.red(), 128, 2);
    const QImage frame = renderSceneImage(scene, resources, 0);
    // Pixel (200, 150) is the middle of the screen's box: 50 + 300 / 2 and 50 + 200 / 2.
    EXPECT_NEAR(frame.pixelColor(200, 150).red(), 128, 3);

    screen.opacity = 1;
    EXPECT_EQ(contentPicture(screen, resources, 0).pixelColor(10, 10), QColor(Qt::white));

    screen.opacity = 0.2;
    screen.content = ContentKind::Bars;
    const QImage bars = contentPicture(screen, resources, 0);
    EXPECT_EQ(bars.pixelColor(1, bars.height() / 2), QColor(Qt::white)) << "the first bar is white";

    screen.content = ContentKind::Text;
    screen.text = QStringLiteral("■■■■");
    screen.textColor = Qt::white;
    screen.fontSizePercent = 80;
    const QImage text = contentPicture(screen, resources, 0);
    // Where the glyphs fall depends on the font, so the middle row is searched for its brightest
    // pixel.
    int brightest = 0;
    for (int x = 0; x < text.width(); ++x)
        brightest = std::max(brightest, text.pixelColor(x, text.height() / 2).red());
    EXPECT_EQ(brightest, 255) << "text is drawn at full strength";
}

}  // namespace
}  // namespace pavexa
