// Painting the foreground through the real canvas: strokes, undo, the polygon closed by Enter or
// a double click and dropped by Esc, and strokes that land on the photo pixel under the pointer at
// any zoom. The card's tools and the background's removal act on the same mask.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include <cmath>

#include "app/effect/editor/editor_state.h"
#include "app/effect/panels/foreground_card.h"
#include "app/effect/panels/scene_cards.h"
#include "app/effect/workspace/canvas.h"
#include "testing/canvas_mouse.h"

namespace pavexa {
namespace {

// The photo fills the 1920 × 1080 canvas at two scene pixels per photo pixel.
const QSize kPhoto(960, 540);

class CanvasMask : public testing::Test, protected test::CanvasMouse {
  protected:
    void SetUp() override {
        box.setScale(0.5);
        MediaResource photo;
        photo.id = state.takeResourceId();
        photo.kind = ContentKind::Image;
        photo.image = QImage(kPhoto, QImage::Format_RGB32);
        photo.image.fill(Qt::darkGray);
        state.resources.insert(photo.id, photo);
        Scene scene = state.scene().copy();
        scene.backgroundId = photo.id;
        state.document().startOver(scene);
    }

    void key(int code) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&box, &event);
    }
    int maskAt(int x, int y) const { return state.scene().foregroundMask.at(x, y); }
};

// A stroke paints the photo pixels under its path as one undo step and moves no screen; undo
// takes it away, redo brings it back.
TEST_F(CanvasMask, StrokeAndUndo) {
    const ScreenConfig before = state.scene().screens.first();
    state.maskTool.setMode(MaskMode::Brush);
    state.maskTool.setBrushSize(20);
    state.maskTool.setHardness(1);
    press({400, 400});  // photo (200, 200)
    move({500, 420});   // photo (250, 210)
    move({800, 400});   // a fast move to photo (400, 200): the line between is painted too
    release({800, 400});
    EXPECT_EQ(state.document().undoCount(), 1);
    for (const QPoint p :
         {QPoint(200, 200), QPoint(225, 205), QPoint(250, 210), QPoint(325, 205), QPoint(399, 200)})
        EXPECT_EQ(maskAt(p.x(), p.y()), 255) << p.x();
    EXPECT_EQ(maskAt(300, 240), 0);
    EXPECT_EQ(state.scene().screens.first(), before);
    const ForegroundMask painted = state.scene().foregroundMask;
    state.undo();
    EXPECT_TRUE(state.scene().foregroundMask.isNull());
    state.redo();
    EXPECT_TRUE(state.scene().foregroundMask == painted);
    // The second stroke is a step of its own.
    press({100, 100});
    release({100, 100});
    EXPECT_EQ(state.document().undoCount(), 2);
    EXPECT_EQ(maskAt(50, 50), 255);
}

// The eraser takes coverage away in a stroke of its own.
TEST_F(CanvasMask, Eraser) {
    state.maskTool.setMode(MaskMode::Brush);
    state.maskTool.setBrushSize(60);
    click({400, 400});
    state.maskTool.setMode(MaskMode::Eraser);
    state.maskTool.setBrushSize(10);
    click({400, 400});
    EXPECT_EQ(maskAt(200, 200), 0);
    EXPECT_EQ(maskAt(215, 200), 255);
    EXPECT_EQ(state.document().undoCount(), 2);
}

// Clicks set corners; Esc drops them without a step and a second Esc ends the tool; Enter closes
// and fills as one step, and so does a double click.
TEST_F(CanvasMask, Polygon) {
    state.maskTool.setMode(MaskMode::Polygon);
    click({200, 200});
    click({800, 200});
    click({200, 800});
    EXPECT_EQ(state.maskTool.polygonDraft().size(), 3);
    key(Qt::Key_Escape);
    EXPECT_TRUE(state.maskTool.polygonDraft().isEmpty());
    EXPECT_TRUE(state.scene().foregroundMask.isNull());
    EXPECT_EQ(state.document().undoCount(), 0);
    EXPECT_EQ(state.maskTool.mode(), MaskMode::Polygon);

    click({200, 200});
    click({800, 200});
    click({200, 800});
    key(Qt::Key_Return);
    EXPECT_EQ(state.document().undoCount(), 1);
    EXPECT_EQ(maskAt(150, 150), 255);  // scene (300, 300)
    EXPECT_EQ(maskAt(350, 350), 0);    // beyond the diagonal
    EXPECT_TRUE(state.maskTool.polygonDraft().isEmpty());

    click({1000, 600});
    click({1600, 600});
    press({1600, 1000});
    release({1600, 1000});
    send(QEvent::MouseButtonDblClick, {1600, 1000}, Qt::LeftButton, Qt::LeftButton);
    release({1600, 1000});
    EXPECT_EQ(state.document().undoCount(), 2);
    EXPECT_EQ(maskAt(760, 420), 255);  // scene (1520, 840)
    EXPECT_EQ(maskAt(560, 420), 0);

    key(Qt::Key_Escape);
    EXPECT_EQ(state.maskTool.mode(), MaskMode::Off);
    EXPECT_FALSE(state.maskTool.showMask());
}

// At 400 % a dab lands on the photo pixel under the pointer, to a fraction of a pixel.
TEST_F(CanvasMask, StrokeAtZoom) {
    box.setScale(4);
    state.maskTool.setMode(MaskMode::Brush);
    state.maskTool.setBrushSize(9);
    state.maskTool.setHardness(0.5);
    const QPointF scenePoint(701.25, 377.75);  // photo (350.625, 188.875)
    click(scenePoint);
    double weight = 0, sumX = 0, sumY = 0;
    for (int y = 180; y < 200; ++y)
        for (int x = 340; x < 360; ++x) {
            weight += maskAt(x, y);
            sumX += maskAt(x, y) * (x + 0.5);
            sumY += maskAt(x, y) * (y + 0.5);
        }
    ASSERT_GT(weight, 0);
    EXPECT_NEAR(sumX / weight, 350.625, 0.2);
    EXPECT_NEAR(sumY / weight, 188.875, 0.2);
    EXPECT_EQ(maskAt(350, 188), 255);
}

// A brush stroke repaints only the part of the shown canvas it changed, and what the canvas then
// shows is what a fresh paint of the whole shows: nothing of an earlier frame is left behind.
TEST_F(CanvasMask, StrokeRepaintsItsPart) {
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    state.maskTool.setMode(MaskMode::Brush);
    state.maskTool.setBrushSize(40);
    state.maskTool.setHardness(0.5);
    QApplication::processEvents();
    press({300, 300});
    QApplication::processEvents();
    for (const QPointF p : {QPointF(420, 340), QPointF(700, 500), QPointF(1300, 520), QPointF(1500, 800)}) {
        move(p);
        QApplication::processEvents();
    }
    const QImage shown =
        box.screen()->grabWindow(box.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), fresh.size());
    EXPECT_EQ(shown, fresh);
    release({1500, 800});
}

// Without the tool the pointer selects and drags screens as always; without a photo the tool
// cannot be chosen.
TEST_F(CanvasMask, ToolOnlyWithPhoto) {
    state.maskTool.setMode(MaskMode::Brush);
    state.maskTool.setMode(MaskMode::Off);
    const double x = state.scene().screens.first().x;
    press({500, 400});
    move({600, 400});
    release({600, 400});
    EXPECT_EQ(state.scene().screens.first().x, x + 100);
    EXPECT_TRUE(state.scene().foregroundMask.isNull());

    Scene bare = state.scene().copy();
    bare.backgroundId.reset();
    state.document().startOver(bare);
    state.maskTool.setMode(MaskMode::Brush);
    EXPECT_FALSE(state.maskTool.active());
}

// The card chooses the tool and clears the mask in one step; removing the background drops the
// mask with it, undoably.
TEST_F(CanvasMask, CardAndBackground) {
    ForegroundCard card(state);
    BackgroundCard background(state);
    card.findChild<SideButton*>(QStringLiteral("maskBrush"))->click();
    EXPECT_EQ(state.maskTool.mode(), MaskMode::Brush);
    EXPECT_TRUE(state.maskTool.showMask());
    click({400, 400});
    ASSERT_FALSE(state.scene().foregroundMask.isEmpty());
    card.refresh();  // the side column does this on every change
    card.findChild<SideButton*>(QStringLiteral("clearMask"))->click();
    EXPECT_TRUE(state.scene().foregroundMask.isNull());
    state.undo();
    EXPECT_FALSE(state.scene().foregroundMask.isEmpty());
    background.findChild<SideButton*>(QStringLiteral("removeBackground"))->click();
    EXPECT_TRUE(state.scene().foregroundMask.isNull());
    EXPECT_FALSE(state.maskTool.active());
    card.refresh();
    EXPECT_FALSE(card.findChild<SideButton*>(QStringLiteral("maskBrush"))->isEnabled());
    state.undo();
    EXPECT_FALSE(state.scene().foregroundMask.isEmpty());
}

}  // namespace
}  // namespace pavexa
