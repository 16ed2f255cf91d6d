// The editor's undo history, its typing merge and the rule that the field being typed in is
// never rewritten and the scene-wide operations.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/effect/editor/editor_state.h"
#include "app/effect/scene/text_layout.h"
#include "testing/case_names.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

// GoogleTest builds the fixture anew for each test, so a test starts with an empty history and a
// scene holding one selected screen on a 1920 by 1080 canvas.
class EditorHistory : public testing::Test {
  protected:
    EditorState state;

    // Returns a reference into the live scene, so it shows later edits and undos. Copy the screen
    // to compare it across a change, and pass an index below the screen count, since nothing
    // checks it here.
    const ScreenConfig& screen(int index = 0) const { return state.scene().screens[index]; }
    // Changes the selected screen as one undo step.
    void change(const std::function<void(ScreenConfig&)>& edit) { state.changeCurrent(edit); }
};

// Undo and redo walk whole scenes back and forth.
TEST_F(EditorHistory, UndoRedo) {
    // A copy is needed here because scene() gives the live scene, which the edits below change.
    const Scene original = state.scene().copy();
    change([](ScreenConfig& s) { s.x = 10; });
    change([](ScreenConfig& s) { s.name = QStringLiteral("改名"); });
    const Scene edited = state.scene().copy();

    // The last edit goes first: the name returns while x stays 10. The second undo then takes x
    // back too.
    state.undo();
    EXPECT_EQ(screen().x, 10);
    EXPECT_EQ(screen().name, original.screens[0].name);
    state.undo();
    EXPECT_EQ(state.scene(), original);
    EXPECT_FALSE(state.document().canUndo());
    ASSERT_EQ(state.document().redoCount(), 2);

    state.undo();  // empty: nothing happens
    EXPECT_EQ(state.scene(), original);

    state.redo();
    state.redo();
    EXPECT_EQ(state.scene(), edited);
    EXPECT_FALSE(state.document().canRedo());
}

// An edit clears redo, and the history keeps sixty steps.
TEST_F(EditorHistory, Checkpoint) {
    change([](ScreenConfig& s) { s.x = 1; });
    state.undo();
    ASSERT_EQ(state.document().redoCount(), 1);

    // Sixty-one edits are one more than the history holds. A step stores the scene from before its
    // edit, so edit 2 stores 100 and edit 61 stores 6000, while the scene itself ends at 6100.
    for (int i = 1; i <= 61; ++i)
        change([i](ScreenConfig& s) { s.x = i * 100; });
    EXPECT_FALSE(state.document().canRedo());
    ASSERT_EQ(state.document().undoCount(), 60);
    // The first edit kept the starting x; it was dropped, so the oldest step holds 100.
    std::optional<double> oldest;
    // Steps are visited from the oldest on, so the optional keeps the first x it is given and
    // ignores the rest.
    state.document().forEachStep([&oldest](const Scene& step) {
        if (!oldest) oldest = step.screens[0].x;
    });
    EXPECT_EQ(oldest, 100);
    // Sixty undos use up the history and end at 100, not at the starting x. One more finds no step
    // and leaves the scene as it is.
    for (int i = 0; i < 60; ++i)
        state.undo();
    EXPECT_EQ(screen().x, 100);
    state.undo();
    EXPECT_EQ(screen().x, 100);
}

// Undo repairs a selection the restored scene does not have.
TEST_F(EditorHistory, UndoRepairsSelection) {
    state.addScreen();
    state.addScreen();
    ASSERT_EQ(state.selectedId, 3);
    state.undo();  // screen 3 is gone: the topmost screen is selected
    EXPECT_EQ(state.selectedId, 2);
    // Selecting a screen records no step, so the undo below takes back the addition of screen 2,
    // not the selection.
    state.selectScreen(1);
    state.undo();  // screen 1 still exists: the selection stays
    EXPECT_EQ(state.selectedId, 1);

    // Here undo restores a scene without screens, so there is no topmost screen to fall back on:
    // the selected id becomes 0 and current() returns null.
    EditorState empty;
    empty.deleteSelected();
    empty.addScreen();
    empty.undo();
    EXPECT_TRUE(empty.scene().screens.isEmpty());
    EXPECT_EQ(empty.selectedId, 0);
    EXPECT_EQ(empty.current(), nullptr);
}

// Typing into one field is one undo step.
TEST_F(EditorHistory, TypingIsOneStep) {
    const double typedOver = screen().x;
    // The first call opens an undo step and makes x the field being edited. The second finds the
    // same key and joins that step, so 12 and 120 together count as one.
    EXPECT_TRUE(state.setNum(QStringLiteral("x"), QStringLiteral("12")));
    EXPECT_TRUE(state.setNum(QStringLiteral("x"), QStringLiteral("120")));
    EXPECT_EQ(screen().x, 120);
    EXPECT_EQ(state.document().undoCount(), 1);
    EXPECT_EQ(state.editingKey(), QStringLiteral("x"));

    // Text that is no number and a number that is not finite are both refused: the call returns
    // false and the scene keeps 120, the last accepted value.
    EXPECT_FALSE(state.setNum(QStringLiteral("x"), QStringLiteral("abc")));
    EXPECT_FALSE(state.setNum(QStringLiteral("x"), QStringLiteral("inf")));
    EXPECT_EQ(screen().x, 120);
    EXPECT_EQ(state.field(QStringLiteral("x")), QStringLiteral("inf"));  // the field keeps what was typed

    // The change of key alone ends the merge; no endEdit is needed between the two fields. Two
    // undos therefore lead back past both to the starting x.
    state.setNum(QStringLiteral("y"), QStringLiteral("7"));  // another field: a new step
    EXPECT_EQ(state.document().undoCount(), 2);
    state.undo();
    state.undo();
    EXPECT_EQ(screen().x, typedOver);
    EXPECT_EQ(state.editingKey(), QStringLiteral("y"));  // undo leaves the typing merge alone
}

// The field being typed in is never rewritten.
TEST_F(EditorHistory, TypedFieldKept) {
    // This makes x the edited field. The change below moves x in the scene to 500.4, but the sync
    // skips its text and it stays 12, while y is written, with 77.6 rounded to 78.
    state.setNum(QStringLiteral("x"), QStringLiteral("12"));
    change([](ScreenConfig& s) {
        s.x = 500.4;
        s.y = 77.6;
    });
    state.syncControls();
    EXPECT_EQ(state.field(QStringLiteral("x")), QStringLiteral("12"));
    EXPECT_EQ(state.field(QStringLiteral("y")), QStringLiteral("78"));

    // The edit moves on to the name, which frees x: the next sync writes the scene's 500.4 as 500.
    state.editName(QStringLiteral("A"));  // another field starts an edit
    state.syncControls();
    EXPECT_EQ(state.field(QStringLiteral("x")), QStringLiteral("500"));
    state.endEdit();
    EXPECT_TRUE(state.editingKey().isEmpty());
}

// Syncing the controls writes the field texts.
TEST_F(EditorHistory, SyncControls) {
    // The fractions tell rounding from cutting off. Rotation -12.9 becomes -12, border 7.99
    // becomes 7 and the canvas width 1280.7 becomes 1280, all cut toward zero, while the screen
    // width 1050.5 is rounded to 1051.
    change([](ScreenConfig& s) {
        s.rotation = -12.9;
        s.border = 7.99;
        s.sw = 1050.5;
        s.cols = 6;
    });
    state.changeScene([](Scene& scene) { scene.canvasW = 1280.7; });
    // The field is emptied first, so the text found after the sync must have been written by it.
    state.setFieldText(QStringLiteral("annotationText"), QString());
    // Attached after the edits above, so that it counts the signal of this one sync.
    QSignalSpy synced(&state, &EditorState::controlsSynced);
    state.syncControls();
    EXPECT_EQ(synced.count(), 1);
    EXPECT_EQ(state.field(QStringLiteral("rotation")), QStringLiteral("-12"));
    EXPECT_EQ(state.field(QStringLiteral("border")), QStringLiteral("7"));
    EXPECT_EQ(state.field(QStringLiteral("sw")), QStringLiteral("1051"));
    EXPECT_EQ(state.field(QStringLiteral("cols")), QStringLiteral("6"));
    EXPECT_EQ(state.field(QStringLiteral("canvasW")), QStringLiteral("1280"));
    EXPECT_EQ(state.field(QStringLiteral("annotationText")), QStringLiteral("尺寸标注"));
    EXPECT_EQ(state.field(QStringLiteral("name")), QStringLiteral("屏体 1"));
}

// Width and height are kept as typed text because reading them is part of the check: blanks,
// fractions and empty input have to reach the editor unchanged.
struct CanvasSizeCase {
    const char* name;
    const char* width;
    const char* height;
    bool accepted;
};

class CanvasSize : public testing::TestWithParam<CanvasSizeCase> {};

// Is accepted only as whole numbers in range.
TEST_P(CanvasSize, Accepted) {
    const CanvasSizeCase& c = GetParam();
    EditorState state;
    const Scene before = state.scene().copy();
    // Setting the texts does not touch the scene. applyCanvasSize reads both fields, so both must
    // be in place before it is called, and it records the pair as one step.
    state.setFieldText(QStringLiteral("canvasW"), QString::fromLatin1(c.width));
    state.setFieldText(QStringLiteral("canvasH"), QString::fromLatin1(c.height));
    state.applyCanvasSize();
    if (c.accepted) {
        EXPECT_EQ(state.scene().canvasW, QString::fromLatin1(c.width).toDouble());
        EXPECT_EQ(state.scene().canvasH, QString::fromLatin1(c.height).toDouble());
        EXPECT_EQ(state.document().undoCount(), 1);
        EXPECT_TRUE(state.notifier().notice().text.isEmpty());
    } else {
        // One bad side turns down the pair: neither side is applied, no undo step is recorded, and
        // the notice is marked as an error.
        EXPECT_EQ(state.scene(), before);
        EXPECT_FALSE(state.document().canUndo());
        EXPECT_EQ(state.notifier().notice().text,
                  QStringLiteral("画布宽度应为 320–3840，高度为 240–3840 的整数。"));
        EXPECT_TRUE(state.notifier().notice().error);
    }
}

// A refused case pairs one bad side with a good one, such as width 319 with height 240, so the
// refusal can be traced to that side.
INSTANTIATE_TEST_SUITE_P(Editor, CanvasSize,
                         testing::Values(CanvasSizeCase{"Smallest", "320", "240", true},
                                         CanvasSizeCase{"Largest", "3840", "3840", true},
                                         CanvasSizeCase{"Padded", " 1280 ", "720", true},
                                         CanvasSizeCase{"NarrowWidth", "319", "240", false},
                                         CanvasSizeCase{"TallHeight", "320", "3841", false},
                                         CanvasSizeCase{"LowHeight", "320", "239", false},
                                         CanvasSizeCase{"Fraction", "1000.5", "1080", false},
                                         CanvasSizeCase{"Empty", "", "1080", false},
                                         CanvasSizeCase{"NotANumber", "abc", "1080", false}),
                         test::ByName());

// A new canvas size scales the screens and the annotations.
TEST_F(EditorHistory, NewCanvasSize) {
    // Both values differ from zero, so a wrong scaling of them would show in the comparisons
    // below.
    change([](ScreenConfig& s) {
        s.corners[1] = QPointF(0.1, -0.05);
        s.fontSizePercent = 40;
    });
    state.changeScene([](Scene& scene) {
        scene.annotations.append({QPointF(100, 200), QPointF(700, 300), QStringLiteral("a"), Qt::red, 24});
    });
    const ScreenConfig before = screen();
    // Going from 1920 to 960 halves the horizontal values, and the unchanged height of 1080 leaves
    // the vertical ones alone: the annotation from (100, 200) to (700, 300) becomes (50, 200) to
    // (350, 300).
    state.setFieldText(QStringLiteral("canvasW"), QStringLiteral("960"));
    state.setFieldText(QStringLiteral("canvasH"), QStringLiteral("1080"));
    state.applyCanvasSize();

    EXPECT_EQ(state.scene().canvasW, 960);
    EXPECT_EQ(screen().x, before.x / 2);
    EXPECT_EQ(screen().sw, before.sw / 2);
    EXPECT_EQ(screen().y, before.y);
    EXPECT_EQ(screen().sh, before.sh);
    // Corner offsets and the font size are relative measures, so they must not be scaled along
    // with the box.
    EXPECT_EQ(screen().corners, before.corners);
    EXPECT_EQ(screen().fontSizePercent, 40);
    EXPECT_EQ(state.scene().annotations[0].start, QPointF(50, 200));
    EXPECT_EQ(state.scene().annotations[0].end, QPointF(350, 300));
    // The canvas and its screens were changed in one step, so one undo brings back both.
    state.undo();
    EXPECT_EQ(state.scene().canvasW, 1920);
    EXPECT_EQ(screen(), before);
}

// Reset shape flattens the selected screen only.
TEST_F(EditorHistory, ResetShape) {
    // Sets what the reset clears along with bend and column count, which it must keep.
    change([](ScreenConfig& s) {
        s.corners[0] = QPointF(0.1, 0.1);
        s.gridOffsets.insert(GridNode{1, 1}, QPointF(0.2, 0));
        s.rotation = 30;
        s.shape = ScreenShape::Curve;
        s.bend = 0.7;
        s.cols = 6;
    });
    const int steps = state.document().undoCount();
    state.resetShape();
    EXPECT_EQ(screen().corners, (std::array<QPointF, 4>{}));
    EXPECT_TRUE(screen().gridOffsets.isEmpty());
    EXPECT_EQ(screen().rotation, 0);
    EXPECT_EQ(screen().shape, ScreenShape::Plane);
    EXPECT_EQ(screen().bend, 0.7);
    EXPECT_EQ(screen().cols, 6);
    EXPECT_EQ(state.document().undoCount(), steps + 1);

    // With id 0 no screen is selected; the reset then changes nothing and must not leave an empty
    // undo step.
    state.selectedId = 0;
    state.resetShape();
    EXPECT_EQ(state.document().undoCount(), steps + 1);
}

}  // namespace
}  // namespace pavexa
