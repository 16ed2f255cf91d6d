// Pointer and key handling of the scene box: selection, moving, corner and grid-node dragging,
// custom annotations, Escape and the arrow keys, driven by real mouse and key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "app/effect/editor/editor_state.h"
#include "app/effect/render/render.h"
#include "app/effect/workspace/canvas.h"
#include "testing/canvas_mouse.h"
#include "testing/case_names.h"

namespace pavexa {
namespace {

class SceneBoxPointer : public testing::Test, protected test::CanvasMouse {
  protected:
    void SetUp() override {
        box.setScale(0.5);
        setUp([](ScreenConfig& s) {
            s.x = 360;  // screen 1 spans 360..1410 × 305..645
            s.y = 305;
        });
        state.syncControls();
    }

    void drag(QPointF from, QPointF to) {
        press(from);
        move((from + to) / 2);
        move(to);
        release(to);
    }

    const ScreenConfig& screen(int index) const { return state.scene().screens[index]; }
    // Changes a screen as the starting point of a case, with no undo step.
    void setUp(const std::function<void(ScreenConfig&)>& change, int index = 0) {
        Scene scene = state.scene().copy();
        change(scene.screens[index]);
        state.document().startOver(scene);
    }
    // A second screen over the right half of screen 1 (which spans 360..1410 × 305..645).
    void addOverlappingScreen() {
        state.addScreen();
        setUp(
            [](ScreenConfig& top) {
                top.x = 900;
                top.y = 400;
                top.sw = 800;
                top.sh = 400;
            },
            1);
    }
};

// A press selects the topmost screen under it.
TEST_F(SceneBoxPointer, PressSelectsTopmost) {
    addOverlappingScreen();
    const struct {
        QPointF point;
        int selected;
    } cases[] = {
        {{1000, 500}, 2},  // inside both: the later one
        {{500, 400}, 1},   // inside screen 1 only
        {{1600, 700}, 2},  // inside screen 2 only
        {{100, 100}, 2},   // empty canvas: the selection stays
    };
    for (const auto& c : cases) {
        state.selectedId = 2;
        press(c.point);
        release(c.point);
        EXPECT_EQ(state.selectedId, c.selected) << c.point.x() << "," << c.point.y();
    }
}

// A corner handle of the selection wins over a screen above it.
TEST_F(SceneBoxPointer, HandleWins) {
    addOverlappingScreen();  // covers screen 1's bottom-right corner (1410, 645)
    state.selectScreen(1);
    // 12 screen pixels are 24 scene units at scale 0.5: 20 units off still hits the handle.
    drag(QPointF(1410 - 20, 645), QPointF(1410 - 20 + 105, 645 + 34));
    EXPECT_EQ(state.selectedId, 1);
    EXPECT_NEAR(screen(0).corners[2].x(), 0.1, 1e-12);
    EXPECT_NEAR(screen(0).corners[2].y(), 0.1, 1e-12);
    EXPECT_EQ(screen(0).x, 360);
    EXPECT_EQ(screen(1).x, 900);

    // 25 units off is outside the handle: the screen above is selected and moved instead.
    state.selectScreen(1);
    drag(QPointF(1410 - 25, 645), QPointF(1410 - 15, 645));
    EXPECT_EQ(state.selectedId, 2);
    EXPECT_EQ(screen(1).x, 910);
}

// The corners of a perspective screen are its handles: each dragged corner lands where the pointer
// lets go, the content's centre follows the crossing of the diagonals, and each drag is one undo
// step.
TEST_F(SceneBoxPointer, PerspectiveCorners) {
    setUp([](ScreenConfig& s) {
        s.shape = ScreenShape::Perspective;
        s.rotation = 20;
    });
    const QPointF moves[][2] = {{QPointF(1, 0), QPointF(-140, 90)}, {QPointF(1, 1), QPointF(-130, -70)}};
    for (const auto& [uv, by] : moves) {
        const QPointF from = surfacePoint(screen(0), uv.x(), uv.y());
        drag(from, from + by);
        const QPointF landed = surfacePoint(screen(0), uv.x(), uv.y());
        EXPECT_NEAR(landed.x(), from.x() + by.x(), 1e-9);
        EXPECT_NEAR(landed.y(), from.y() + by.y(), 1e-9);
    }
    EXPECT_EQ(state.document().undoCount(), 2);
    const QList<Handle> handles = state.computeHandles();
    ASSERT_EQ(handles.size(), 4);
    // Where the diagonals from handle 0 to 2 and from 1 to 3 cross.
    const QPointF a = handles[0].point, r = handles[2].point - a;
    const QPointF c = handles[1].point, t = handles[3].point - c;
    const double along =
        ((c.x() - a.x()) * t.y() - (c.y() - a.y()) * t.x()) / (r.x() * t.y() - r.y() * t.x());
    const QPointF centre = surfacePoint(screen(0), 0.5, 0.5);
    EXPECT_NEAR(centre.x(), a.x() + r.x() * along, 1e-9);
    EXPECT_NEAR(centre.y(), a.y() + r.y() * along, 1e-9);

    state.undo();
    state.undo();
    EXPECT_EQ(screen(0).corners, (std::array<QPointF, 4>{}));
}

// Grid nodes are the handles in grid mode.
TEST_F(SceneBoxPointer, GridNodes) {
    state.gridEdit = true;
    setUp([](ScreenConfig& s) {
        s.rotation = 90;  // box units turn with the screen
        s.gridOffsets.insert(GridNode{2, 1}, QPointF(0.05, 0));
    });
    const QList<Handle> handles = state.computeHandles();
    ASSERT_EQ(handles.size(), (4 + 1) * (2 + 1));
    const Handle& node = handles[1 * 5 + 2];  // column 2, row 1: the centre
    EXPECT_EQ(node.node, (GridNode{2, 1}));
    drag(node.point, node.point + QPointF(0, 105));  // down on screen = +u for a quarter turn
    EXPECT_NEAR(screen(0).gridOffsets.value(GridNode{2, 1})->x(), 0.15, 1e-9);
    EXPECT_NEAR(screen(0).gridOffsets.value(GridNode{2, 1})->y(), 0, 1e-9);
    EXPECT_EQ(screen(0).corners, (std::array<QPointF, 4>{}));

    state.showHandles = false;  // hidden handles cannot be dragged
    EXPECT_TRUE(state.computeHandles().isEmpty());
}

// A click without movement is one undo step, and clears redo.
TEST_F(SceneBoxPointer, Click) {
    state.changeCurrent([](ScreenConfig& s) { s.name = QStringLiteral("x"); });
    state.undo();
    ASSERT_EQ(state.document().redoCount(), 1);
    press(QPointF(500, 400));
    release(QPointF(500, 400));
    EXPECT_EQ(state.document().undoCount(), 1);
    EXPECT_FALSE(state.document().canRedo());

    // Only the primary button alone starts a press.
    send(QEvent::MouseButtonPress, QPointF(500, 400), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonPress, QPointF(500, 400), Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(state.document().undoCount(), 1);
}

// Moving keeps whole-pixel positions.
TEST_F(SceneBoxPointer, WholePixels) {
    press(QPointF(700.3, 400.2));
    move(QPointF(713.55, 421.9));
    EXPECT_EQ(screen(0).x, 373);  // 360 + 13.25
    EXPECT_EQ(screen(0).y, 327);  // 305 + 21.7
    move(QPointF(690.1, 400.2));  // always measured from the press
    EXPECT_EQ(screen(0).x, 350);
    EXPECT_EQ(screen(0).y, 305);
    release(QPointF(690.1, 400.2));
    EXPECT_FALSE(state.drag.has_value());

    // A press on empty canvas moves the selected screen.
    drag(QPointF(100, 100), QPointF(110.4, 100));
    EXPECT_EQ(screen(0).x, 360);
}

// Escape ends a drag, and one undo reverts it.
TEST_F(SceneBoxPointer, Escape) {
    press(QPointF(500, 400));
    move(QPointF(540, 430));
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(state.drag.has_value());
    move(QPointF(600, 500));  // no longer dragging
    release(QPointF(600, 500));
    EXPECT_EQ(screen(0).x, 400);
    EXPECT_EQ(screen(0).y, 335);
    state.undo();
    EXPECT_EQ(screen(0).x, 360);
    EXPECT_EQ(screen(0).y, 305);
}

// Arrow keys nudge by single and tenfold steps.
TEST_F(SceneBoxPointer, ArrowKeys) {
    setUp([](ScreenConfig& s) { s.x = 10.5; });
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double x, y;
    } cases[] = {{Qt::Key_Right, Qt::NoModifier, 11.5, 305},
                 {Qt::Key_Left, Qt::ShiftModifier, 1.5, 305},
                 {Qt::Key_Down, Qt::NoModifier, 1.5, 306},
                 {Qt::Key_Up, Qt::ShiftModifier, 1.5, 296},
                 {Qt::Key_Right, Qt::ShiftModifier, 11.5, 296}};
    qsizetype steps = 0;
    for (const auto& c : cases) {
        QTest::keyClick(&box, c.key, c.modifiers);
        EXPECT_EQ(screen(0).x, c.x);
        EXPECT_EQ(screen(0).y, c.y);
        EXPECT_EQ(state.document().undoCount(), ++steps);
    }
    EXPECT_EQ(state.field(QStringLiteral("x")), QStringLiteral("12"));  // rounded, half away from zero

    // Held keys act once; without a selection arrows are not used.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&box, &repeat);
    EXPECT_EQ(screen(0).x, 11.5);
    state.selectedId = 0;
    EXPECT_FALSE(state.onKey(Qt::Key_Right, Qt::NoModifier));
}

// The undo, redo and delete keys.
TEST_F(SceneBoxPointer, UndoRedoDelete) {
    QTest::keyClick(&box, Qt::Key_Right);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(screen(0).x, 360);
    QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(screen(0).x, 361);
    EXPECT_TRUE(state.onKey(Qt::Key_Y, Qt::ControlModifier));  // empty stack, still used
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_TRUE(state.scene().screens.isEmpty());
    EXPECT_TRUE(state.onKey(Qt::Key_Backspace, Qt::NoModifier));
    EXPECT_FALSE(state.onKey(Qt::Key_A, Qt::NoModifier));
}

struct AnnotationCase {
    const char* name;
    const char* mode;
    QPointF end;  // release point, the press being at (400, 200)
    bool kept;
    QPointF keptEnd;
};

class Annotation : public SceneBoxPointer, public testing::WithParamInterface<AnnotationCase> {};

// Draws one line, pinned by its mode, and drops short ones.
TEST_P(Annotation, Draws) {
    const AnnotationCase& c = GetParam();
    const Scene before = state.scene().copy();
    state.armAnnotation(QString::fromLatin1(c.mode));
    state.setFieldText(QStringLiteral("annotationText"), QStringLiteral("宽 5 m"));
    press(QPointF(400, 200));
    EXPECT_EQ(state.selectedId, 1);  // no hit test while drawing
    EXPECT_FALSE(state.document().canUndo());
    move(c.end);
    release(c.end);
    EXPECT_TRUE(state.annotationMode.isEmpty());
    EXPECT_FALSE(state.drag.has_value());
    if (!c.kept) {
        EXPECT_EQ(state.scene(), before);
        EXPECT_FALSE(state.document().canUndo());
        return;
    }
    ASSERT_EQ(state.scene().annotations.size(), 1);
    const SceneAnnotation& a = state.scene().annotations[0];
    EXPECT_EQ(a.start, QPointF(400, 200));
    EXPECT_EQ(a.end, c.keptEnd);
    EXPECT_EQ(a.text, QStringLiteral("宽 5 m"));
    EXPECT_EQ(a.color, screen(0).annotationColor);
    EXPECT_EQ(a.size, screen(0).annotationSize);
    EXPECT_EQ(state.document().undoCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Annotation,
    testing::Values(
        AnnotationCase{"Free8", "free", {408, 200}, false, {}},
        AnnotationCase{"Horizontal8", "horizontal", {408, 300}, false, {}},  // pinned to exactly 8
        AnnotationCase{"Free8_5", "free", {408.5, 200}, true, {408.5, 200}},
        AnnotationCase{"Free", "free", {600, 350}, true, {600, 350}},
        AnnotationCase{"Horizontal", "horizontal", {700, 380}, true, {700, 200}},
        AnnotationCase{"Horizontal3", "horizontal", {403, 380}, false, {}},  // pinned: only 3 long
        AnnotationCase{"Vertical", "vertical", {700, 380}, true, {400, 380}},
        AnnotationCase{"Vertical5", "vertical", {900, 205}, false, {}}),
    test::ByName());

// An annotation without a selection uses the defaults.
TEST_F(SceneBoxPointer, AnnotationDefaults) {
    state.selectedId = 0;
    state.setFieldText(QStringLiteral("annotationText"), QString());
    state.armAnnotation(QStringLiteral("free"));
    drag(QPointF(10, 10), QPointF(200, 10));
    ASSERT_EQ(state.scene().annotations.size(), 1);
    EXPECT_EQ(state.scene().annotations[0].text, QStringLiteral("尺寸标注"));
    EXPECT_EQ(state.scene().annotations[0].color, QColor(0xff, 0x5f, 0x5f));
    EXPECT_EQ(state.scene().annotations[0].size, 24);

    state.armAnnotation(QStringLiteral("free"));
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_TRUE(state.annotationMode.isEmpty());
}

// Dragging leaves the field being typed in alone.
TEST_F(SceneBoxPointer, TypedFieldKept) {
    state.setNum(QStringLiteral("x"), QStringLiteral("12"));
    drag(QPointF(100, 400), QPointF(150, 400));
    EXPECT_EQ(screen(0).x, 62);
    EXPECT_EQ(state.field(QStringLiteral("x")), QStringLiteral("12"));
    state.setNum(QStringLiteral("y"), QStringLiteral("300"));  // another field starts an edit
    drag(QPointF(100, 400), QPointF(101, 400));
    // The other fields follow the screen as it moves.
    EXPECT_EQ(state.field(QStringLiteral("x")), QStringLiteral("63"));
    EXPECT_EQ(state.field(QStringLiteral("y")), QStringLiteral("300"));
    EXPECT_EQ(screen(0).x, 63);
}

// The box shows the rendered scene at its scale.
TEST_F(SceneBoxPointer, ShowsScene) {
    state.showHandles = false;
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(960, 540));
    const QImage expected = renderSceneImage(state.scene(), state.resources, state.previewTime, 0.5)
                                .convertToFormat(QImage::Format_RGB32);
    for (const QPoint p : {QPoint(20, 20), QPoint(440, 240), QPoint(900, 500)})
        EXPECT_EQ(shown.pixel(p), expected.pixel(p)) << p.x() << "," << p.y();
}

}  // namespace
}  // namespace pavexa
