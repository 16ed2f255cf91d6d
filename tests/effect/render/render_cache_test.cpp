// What the renderer keeps between frames: pixel memory reused across sizes, and a cache carried
// through a drag that draws exactly what a fresh render draws.
#include <gtest/gtest.h>

#include <QPainter>

#include "app/effect/render/render.h"
#include "app/effect/render/render_cache.h"
#include "app/effect/render/render_shadow.h"
#include "app/effect/render/reusable_image.h"
#include "testing/synthetic_pictures.h"

namespace pavexa {
namespace {

// Keeps its block while the shape fits, and grows when it does not.
TEST(ReusableImage, KeepsOrGrows) {
    ReusableImage memory;
    QImage& first = memory.reshape({300, 200}, QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(first.isNull());
    const uchar* block = first.constBits();
    EXPECT_EQ(first.size(), QSize(300, 200));
    EXPECT_EQ(first.bytesPerLine() % 64, 0);

    const QSize fitting[] = {{280, 190}, {310, 205}, {1, 1}, {200, 300}};
    for (const QSize size : fitting) {
        const QImage& image = memory.reshape(size, QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.constBits(), block) << size.width() << "x" << size.height();
    }
    // An 8-bit image of many more pixels fits in the same bytes.
    EXPECT_EQ(memory.reshape({1000, 200}, QImage::Format_Alpha8).constBits(), block);

    QImage& grown = memory.reshape({600, 400}, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(grown.size(), QSize(600, 400));
    grown.fill(Qt::red);  // the new block is all there
    EXPECT_EQ(grown.pixel(599, 399), QColor(Qt::red).rgba());

    EXPECT_TRUE(memory.reshape({0, 10}, QImage::Format_ARGB32_Premultiplied).isNull());
}

// A copy owns its own pixels.
TEST(ReusableImage, CopyOwnsPixels) {
    ReusableImage original;
    original.reshape({5, 3}, QImage::Format_ARGB32_Premultiplied).fill(Qt::blue);
    ReusableImage copy(original);
    EXPECT_NE(copy.image().constBits(), original.image().constBits());
    original.image().fill(Qt::green);
    EXPECT_EQ(copy.image().pixel(4, 2), QColor(Qt::blue).rgba());
}

// The working memory gives the same result for even and odd pass counts.
TEST(ShadowBlur, EvenAndOddPasses) {
    // Sigma 0.6 gives one box pass per direction, 3 gives three: the result ends in the scratch
    // buffer after an odd count and must come back.
    for (const double sigma : {0.6, 3.0, 9.0}) {
        QImage alpha(41, 23, QImage::Format_Alpha8);
        alpha.fill(0);
        for (int y = 5; y < 15; ++y)
            for (int x = 10; x < 30; ++x)
                alpha.scanLine(y)[x] = uchar(x * 7 + y);
        QImage alone = alpha.copy();
        blurAlpha(alone, sigma, sigma / 2);
        QImage scratch(alpha.size(), QImage::Format_Alpha8);
        blurAlpha(alpha, sigma, sigma / 2, scratch);
        EXPECT_EQ(alpha, alone) << "sigma " << sigma;
    }
}

// Sigma 0.6 makes a single box pass of radius 1: each pixel becomes the rounded mean of itself
// and its two neighbours along the blurred direction, pixels beyond the image counting as 0.
TEST(ShadowBlur, SinglePass) {
    QImage source(7, 5, QImage::Format_Alpha8);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            source.scanLine(y)[x] = uchar((x * 37 + y * 91) % 256);
    auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= 7 || y >= 5 ? 0 : source.constScanLine(y)[x];
    };
    auto mean = [](int sum) { return (quint32(sum) * 21845 + 32768) >> 16; };
    for (const bool across : {true, false}) {
        QImage blurred = source.copy();
        blurAlpha(blurred, across ? 0.6 : 0, across ? 0 : 0.6);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const int sum =
                    across ? at(x - 1, y) + at(x, y) + at(x + 1, y) : at(x, y - 1) + at(x, y) + at(x, y + 1);
                ASSERT_EQ(blurred.constScanLine(y)[x], mean(sum))
                    << (across ? "rows " : "columns ") << x << "," << y;
            }
    }
}

QImage render(const Scene& scene, const ResourceTable& resources, RenderCache* cache) {
    QImage image(960, 540, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderScene(painter, scene, resources, 0, 960, 540, cache);
    return image;
}

// Carried through a drag, it draws what a fresh render draws.
TEST(RenderCache, ThroughADrag) {
    ResourceTable resources;
    MediaResource picture;
    picture.id = 1;
    picture.kind = ContentKind::Image;
    picture.image = test::syntheticPicture({640, 360}, 11, 24);
    resources.insert(1, picture);

    Scene scene;
    ScreenConfig& curved = scene.screens.first();
    curved.shape = ScreenShape::Curve;
    curved.content = ContentKind::Image;
    curved.mediaId = 1;
    ScreenConfig text = ScreenConfig::create(2);  // flat text on a wrapped plane without shadow, on top
    text.shape = ScreenShape::Free;
    text.followShape = false;
    text.border = 12;
    text.shadow = false;
    scene.screens.append(text);

    RenderCache cache;
    // The free screen's corner goes out and back in, so its layers grow and shrink in turn.
    const double offsets[] = {0, 0.05, 0.2, 0.08, -0.1, 0.3, 0};
    for (const double offset : offsets) {
        scene.screens[1].corners[2] = QPointF(offset, offset / 2);
        scene.screens[0].x = 410 + offset * 300;
        EXPECT_EQ(render(scene, resources, &cache), render(scene, resources, nullptr)) << "offset " << offset;
    }
}

}  // namespace
}  // namespace pavexa
