/*
 * Paints ScenePainter and OverlayPainter into in-memory images and compares pixels, either against
 * a direct rendering of the same scene or against the expected aid colours. Both painters go
 * through paintWith, which starts from a transparent image unless given one, so there a pixel
 * value of 0 means nothing was drawn. Scene coordinates equal pixel coordinates at 1920 × 1080; at
 * 960 × 540 they are halved.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "app/effect/render/render.h"
#include "app/effect/render/scene_painter.h"
#include "testing/case_names.h"
#include "tests/effect/render/render_helpers.h"

namespace pavexa {
namespace {

const QRgb kSelection = qRgb(0x5d, 0xb7, 0xff);
const QRgb kHandle = qRgb(0x4d, 0xa6, 0xff);

QImage blank(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// An image passed in is painted over, which lets a test lay the overlay on a rendered scene; the
// size still sets the area the painter is told to fill. The canvas is ended first so that no
// painter is active on the returned image.
template <typename Painter>
QImage paintWith(Painter& painter, QSize size, QImage image = QImage()) {
    if (image.isNull()) image = blank(size);
    QPainter canvas(&image);
    painter.paint(canvas, QSizeF(size));
    canvas.end();
    return image;
}

// Forward scrolling makes the picture depend on the time; without it the two moments compared
// below would look alike.
Scene scrollingScene() {
    Scene scene;
    scene.screens[0].shape = ScreenShape::Curve;
    scene.screens[0].scroll = TextScroll::Forward;
    return scene;
}

// Paints the scene at the area's size, and follows the clock.
TEST(ScenePainter, FollowsClock) {
    const QSize size(960, 540);
    ScenePainter painter(scrollingScene(), {}, 0);
    EXPECT_TRUE(painter.shouldRepaint());
    const QImage first = paintWith(painter, size);
    EXPECT_EQ(first, test::renderToImage(scrollingScene(), {}, 0, size));
    EXPECT_EQ(paintWith(painter, size), first) << "painting again from its cache gives the same picture";
    painter.setTime(1.5);
    const QImage later = paintWith(painter, size);
    EXPECT_NE(later, first);
    EXPECT_EQ(later, test::renderToImage(scrollingScene(), {}, 1.5, size));
    Scene moved = scrollingScene();
    moved.screens[0].x += 100;
    // Replacing the scene must keep the clock at 1.5, the time the reference is rendered for.
    painter.setScene(moved);
    EXPECT_EQ(paintWith(painter, size), test::renderToImage(moved, {}, 1.5, size));
}

struct OverlayCase {
    const char* name;
    std::optional<int> selected;
    bool grid;
    bool outline;  // whether the selection outline and grid can show
};

// GoogleTest finds this function by its name and argument type and uses it to print the parameter
// in failure messages.
void PrintTo(const OverlayCase& c, std::ostream* out) {
    *out << c.name;
}

class Overlay : public testing::TestWithParam<OverlayCase> {};

// Draws the aids of the selected screen.
TEST_P(Overlay, Aids) {
    const OverlayCase c = GetParam();
    const Scene scene;
    const ScreenConfig& screen = scene.screens[0];
    const QList<QPointF> handles{surfacePoint(screen, 0, 0), surfacePoint(screen, 1, 1)};
    const OverlayPainter overlay(scene, c.selected, c.grid, std::nullopt, handles);
    const QImage image = paintWith(overlay, QSize(1920, 1080));

    // The outline runs along the top edge; a grid column line crosses the middle of the box.
    const QRgb onOutline = image.pixel(int(screen.x + screen.sw / 2), int(screen.y));
    const QRgb onGrid = image.pixel(int(screen.x + screen.sw / 4), int(screen.y + screen.sh / 3));
    if (c.outline) {
        EXPECT_PRED3(test::near, onOutline, kSelection, 30);
    } else {
        EXPECT_EQ(onOutline, 0u);
    }
    if (c.outline && c.grid) {
        EXPECT_NEAR(qAlpha(onGrid), 170, 40);
        // Undoing the premultiplication and forcing alpha to 255 leaves the line's own colour to
        // compare, apart from how translucent it is.
        EXPECT_PRED3(test::near, qUnpremultiply(onGrid) | 0xff000000u, qRgb(0x6f, 0xc5, 0xff), 12);
    } else {
        EXPECT_EQ(onGrid, 0u);
    }
    // Handles are drawn whatever is selected: the editor decides which there are.
    for (const QPointF& handle : handles) {
        // Three pixels right and down is about 4.2 from the centre, inside the radius of 7; seven
        // pixels left is on the white rim, where antialiasing calls for the wide tolerance.
        EXPECT_PRED3(test::near, image.pixel(int(handle.x() + 3), int(handle.y() + 3)), kHandle, 2);
        EXPECT_PRED3(test::near, image.pixel(int(handle.x() - 7), int(handle.y())), qRgb(255, 255, 255), 90);
    }
}

// Id 42 belongs to no screen of the default scene and must act like no selection, even with the
// grid switched on.
INSTANTIATE_TEST_SUITE_P(Options, Overlay,
                         testing::Values(OverlayCase{"selected", 1, false, true},
                                         OverlayCase{"selectedWithGrid", 1, true, true},
                                         OverlayCase{"nothingSelected", std::nullopt, true, false},
                                         OverlayCase{"unknownScreen", 42, true, false}),
                         test::ByName());

// The aids scale with the view.
TEST(OverlayPainter, AidsScale) {
    const Scene scene;
    const QPointF handle = surfacePoint(scene.screens[0], 1, 0);
    const OverlayPainter overlay(scene, std::nullopt, false, std::nullopt, {handle});
    const QImage image = paintWith(overlay, QSize(960, 540));
    // Five pixels right of the centre is past the halved radius but would be inside an unscaled
    // one, so the second check shows that the radius shrinks too.
    EXPECT_PRED3(test::near, image.pixel(int(handle.x() / 2), int(handle.y() / 2)), kHandle, 2);
    // The radius is 7 scene pixels, 3.5 here.
    EXPECT_EQ(image.pixel(int(handle.x() / 2 + 5), int(handle.y() / 2)), 0u);
}

// Draws the annotation being drawn.
TEST(OverlayPainter, Draft) {
    const Scene scene;
    const SceneAnnotation draft{QPointF(100, 100), QPointF(500, 100), QStringLiteral("尺寸标注"),
                                QColor(0xff, 0x5f, 0x5f), 24};
    const OverlayPainter overlay(scene, std::nullopt, false, draft, {});
    QImage expected = blank(QSize(1920, 1080));
    QPainter painter(&expected);
    // The reference needs the same antialiasing as the overlay's own drawing, because the images
    // are compared exactly.
    painter.setRenderHint(QPainter::Antialiasing);
    drawAnnotation(painter, draft.start, draft.end, draft.text, draft.color, draft.size);
    painter.end();
    EXPECT_EQ(paintWith(overlay, QSize(1920, 1080)), expected);
}

// The rendered scene itself never carries the editing aids; only the overlay over it does.
TEST(OverlayPainter, SceneHasNoAids) {
    Scene scene;
    scene.screens[0].text = QStringLiteral("欢迎光临");
    const ScreenConfig& screen = scene.screens[0];
    const QList<QPointF> handles{surfacePoint(screen, 0, 0), surfacePoint(screen, 1, 0),
                                 surfacePoint(screen, 1, 1), surfacePoint(screen, 0, 1)};
    const QImage rendered = test::renderToImage(scene);
    // Without the grid, whose outer lines would tint the outline.
    const OverlayPainter overlay(scene, 1, false, std::nullopt, handles);
    const QImage overlaid = paintWith(overlay, QSize(1920, 1080), rendered);
    // Each colour is looked for in both images: absent from the plain rendering, and present once
    // overlaid, which proves the search can find it.
    for (const QRgb aid : {kSelection, kHandle}) {
        EXPECT_TRUE(test::colourBounds(rendered, aid, 3).isEmpty());
        EXPECT_FALSE(test::colourBounds(overlaid, aid, 3).isEmpty());
    }
}

}  // namespace
}  // namespace pavexa
