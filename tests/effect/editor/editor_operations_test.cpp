// The screen operations behind the panels' buttons and fields, and the preview clock.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <string>

#include "app/effect/editor/editor_state.h"

namespace pavexa {
namespace {

class ScreenOperations : public testing::Test {
  protected:
    EditorState state;

    const ScreenConfig& screen(int index = 0) const { return state.scene().screens[index]; }
    // Changes the selected screen as one undo step.
    void change(const std::function<void(ScreenConfig&)>& edit) { state.changeCurrent(edit); }
};

// A new screen is centred, and numbered onward.
TEST_F(ScreenOperations, NewScreen) {
    state.addScreen();
    ASSERT_EQ(state.scene().screens.size(), 2);
    const ScreenConfig& added = state.scene().screens.last();
    EXPECT_EQ(added.id, 2);
    EXPECT_EQ(added.name, QStringLiteral("屏体 2"));
    EXPECT_EQ(added.sw, 864);
    EXPECT_EQ(added.sh, 270);
    EXPECT_EQ(added.x, 528);
    EXPECT_EQ(added.y, 405);
    EXPECT_EQ(state.selectedId, 2);
    EXPECT_EQ(state.field(QStringLiteral("name")), QStringLiteral("屏体 2"));

    state.deleteSelected();
    state.addScreen();  // numbers are not reused
    EXPECT_EQ(state.scene().screens.last().name, QStringLiteral("屏体 3"));
}

// Eight screens are the most.
TEST_F(ScreenOperations, AtMostEight) {
    for (int i = 0; i < 10; ++i)
        state.addScreen();
    EXPECT_EQ(state.scene().screens.size(), kMaxScreens);
    const qsizetype steps = state.document().undoCount();
    state.duplicate();
    state.addScreen();
    EXPECT_EQ(state.scene().screens.size(), kMaxScreens);
    EXPECT_EQ(state.document().undoCount(), steps);
}

// Duplicate copies on top, forty pixels off.
TEST_F(ScreenOperations, Duplicate) {
    change([](ScreenConfig& s) {
        s.mediaId = 4;
        s.corners[2] = QPointF(0.1, 0.2);
    });
    state.duplicate();
    ASSERT_EQ(state.scene().screens.size(), 2);
    const ScreenConfig& copy = screen(1);
    EXPECT_EQ(copy.id, 2);
    EXPECT_EQ(copy.name, QStringLiteral("屏体 1 副本"));
    EXPECT_EQ(copy.x, screen().x + 40);
    EXPECT_EQ(copy.y, screen().y + 40);
    EXPECT_EQ(copy.corners, screen().corners);
    EXPECT_EQ(copy.mediaId, 4);
    EXPECT_EQ(state.selectedId, 2);
}

// Delete selects the last screen.
TEST_F(ScreenOperations, Delete) {
    state.addScreen();
    state.addScreen();
    state.selectScreen(2);
    state.deleteSelected();
    EXPECT_EQ(state.scene().screens.size(), 2);
    EXPECT_EQ(state.selectedId, 3);
    state.deleteSelected();
    state.deleteSelected();
    EXPECT_TRUE(state.scene().screens.isEmpty());
    EXPECT_EQ(state.selectedId, 0);
    const qsizetype steps = state.document().undoCount();
    state.deleteSelected();  // nothing selected: nothing recorded
    EXPECT_EQ(state.document().undoCount(), steps);
}

// Layer moves swap neighbours, and stop at the ends.
TEST_F(ScreenOperations, LayerMoves) {
    state.addScreen();
    state.addScreen();
    state.selectScreen(1);
    state.moveLayer(-1);
    EXPECT_TRUE(state.document().undoCount() == 2);  // the two additions only
    state.moveLayer(+1);
    EXPECT_EQ(screen(1).id, 1);
    EXPECT_EQ(state.document().undoCount(), 3);
    state.moveLayer(+1);
    state.moveLayer(+1);
    EXPECT_EQ(screen(2).id, 1);
    EXPECT_EQ(state.document().undoCount(), 4);
}

// Grid counts are rounded, and forget the node offsets.
TEST_F(ScreenOperations, GridCounts) {
    change([](ScreenConfig& s) { s.gridOffsets.insert(GridNode{1, 1}, QPointF(0.1, 0.1)); });
    EXPECT_TRUE(state.setNum(QStringLiteral("cols"), QStringLiteral(" 2.6 ")));
    EXPECT_EQ(screen().cols, 3);
    EXPECT_TRUE(screen().gridOffsets.isEmpty());
    EXPECT_TRUE(state.setNum(QStringLiteral("rows"), QStringLiteral("1e12")));
    EXPECT_EQ(screen().rows, INT_MAX);
}

// Numbers reach their fields unbounded.
TEST_F(ScreenOperations, Unbounded) {
    const struct {
        const char* key;
        double ScreenConfig::*field;
    } cases[] = {{"x", &ScreenConfig::x},
                 {"sw", &ScreenConfig::sw},
                 {"rotation", &ScreenConfig::rotation},
                 {"border", &ScreenConfig::border},
                 {"physicalH", &ScreenConfig::physicalH},
                 {"annotationSize", &ScreenConfig::annotationSize},
                 {"textSpeed", &ScreenConfig::textSpeed}};
    for (const auto& c : cases) {
        EXPECT_TRUE(state.setNum(QString::fromLatin1(c.key), QStringLiteral("-2.5"))) << c.key;
        EXPECT_EQ(screen().*c.field, -2.5) << c.key;
    }
    EXPECT_FALSE(state.setNum(QStringLiteral("name"), QStringLiteral("3")));
    state.selectedId = 0;
    EXPECT_FALSE(state.setNum(QStringLiteral("x"), QStringLiteral("3")));
}

// The real screen's numbers: whole LED counts, a pitch and a viewing distance, each kept inside
// its range, shown as typed (an unknown count or pitch as an empty field) and undone as one step
// per field.
TEST_F(ScreenOperations, LedFields) {
    const struct {
        const char* key;
        const char* typed;
        std::function<double(const ScreenConfig&)> value;
        double expected;
        const char* shown;
    } cases[] = {
        {"ledW", "1919.6", [](const ScreenConfig& s) { return s.ledW; }, 1920, "1920"},
        {"ledH", "-3", [](const ScreenConfig& s) { return s.ledH; }, 0, ""},
        {"ledH", "1e12", [](const ScreenConfig& s) { return s.ledH; }, 1e6, "1000000"},
        {"pitchMm", "1.86", [](const ScreenConfig& s) { return s.pitchMm; }, 1.86, "1.86"},
        {"pitchMm", "0", [](const ScreenConfig& s) { return s.pitchMm; }, 0, ""},
        {"viewingDistance", "0", [](const ScreenConfig& s) { return s.viewingDistance; }, 0.1, "0.1"},
        {"viewingDistance", "12.5", [](const ScreenConfig& s) { return s.viewingDistance; }, 12.5, "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        EditorState fresh;
        const ScreenConfig before = fresh.scene().screens[0];
        EXPECT_TRUE(fresh.setNum(QString::fromLatin1(c.key), QString::fromLatin1(c.typed)));
        EXPECT_EQ(c.value(fresh.scene().screens[0]), c.expected);
        fresh.endEdit();
        fresh.beginEdit(QStringLiteral("name"));  // another field is typed in: this one is rewritten
        fresh.syncControls();
        EXPECT_EQ(fresh.field(QString::fromLatin1(c.key)), QString::fromLatin1(c.shown));
        fresh.undo();  // the step the typing into the name began with
        fresh.undo();
        EXPECT_EQ(fresh.scene().screens[0], before);
    }
    EXPECT_EQ(state.field(QStringLiteral("viewingDistance")), QStringLiteral("5"));
    EXPECT_TRUE(state.field(QStringLiteral("ledW")).isEmpty());
}

// The LED look and the ambient level are edited as one undo step each.
TEST_F(ScreenOperations, LedLookAndAmbient) {
    state.changeCurrent([](ScreenConfig& s) { s.ledLook = true; });
    state.changeScene([](Scene& s) { s.ambient = 0.3; });
    EXPECT_TRUE(screen().ledLook);
    state.undo();
    EXPECT_EQ(state.scene().ambient, 1);
    EXPECT_TRUE(screen().ledLook);
    state.undo();
    EXPECT_FALSE(screen().ledLook);
    state.redo();
    state.redo();
    EXPECT_EQ(state.scene().ambient, 0.3);
}

// Switching content sets a medium of another kind aside and brings it back on switching back.
TEST_F(ScreenOperations, SwitchContent) {
    MediaResource picture;
    picture.id = 1;
    picture.kind = ContentKind::Image;
    state.resources.insert(1, picture);
    change([](ScreenConfig& s) {
        s.content = ContentKind::Image;
        s.mediaId = 1;
    });

    state.setContent(ContentKind::Image);
    EXPECT_EQ(screen().mediaId, 1);
    state.setContent(ContentKind::Video);
    EXPECT_FALSE(screen().mediaId.has_value());
    EXPECT_EQ(screen().asidePictureId, 1);

    state.setContent(ContentKind::Text);
    state.setContent(ContentKind::Image);
    EXPECT_EQ(screen().mediaId, 1);
    EXPECT_FALSE(screen().asidePictureId.has_value());
}

// Font steps stop at one and two hundred.
TEST_F(ScreenOperations, FontSteps) {
    const struct {
        double from;
        int step;
        double to;
    } cases[] = {{199, 2, 200}, {200, 2, 200}, {2, -2, 1}, {1, -2, 1}, {28, 2, 30}};
    for (const auto& c : cases) {
        change([&c](ScreenConfig& s) { s.fontSizePercent = c.from; });
        state.fontStep(c.step);
        EXPECT_EQ(screen().fontSizePercent, c.to) << c.from << " + " << c.step;
    }
}

// A video export locks the canvas, undo and playback, but not the panels.
TEST_F(ScreenOperations, ExportLocks) {
    state.recording = true;
    const Scene before = state.scene().copy();
    state.togglePlaying();
    EXPECT_FALSE(state.onKey(Qt::Key_Right, Qt::NoModifier));
    EXPECT_FALSE(state.onKey(Qt::Key_Z, Qt::ControlModifier));
    state.pointerDown(QPointF(500, 400), 1, Qt::LeftButton);
    EXPECT_EQ(state.scene(), before);
    EXPECT_TRUE(state.playing);
    EXPECT_FALSE(state.drag.has_value());
    EXPECT_TRUE(state.notifier().notice().text.isEmpty());

    // The export renders the live scene, so panel edits go on and land in the later frames; they
    // are undoable once the export is over.
    state.setNum(QStringLiteral("x"), QStringLiteral("5"));
    state.endEdit();
    state.addScreen();
    state.fontStep(2);
    state.moveLayer(-1);
    ASSERT_EQ(state.scene().screens.size(), 2);
    EXPECT_EQ(state.scene().screens[0].id, 2);
    EXPECT_EQ(state.scene().screens[1].x, 5);
    EXPECT_EQ(state.document().undoCount(), 4);
    state.recording = false;
    EXPECT_TRUE(state.onKey(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(state.scene().screens.size(), 2);
    EXPECT_EQ(state.document().undoCount(), 3);
}

// Steps at least thirty ms apart, and at most a tenth of a second.
TEST(PreviewClock, Steps) {
    EditorState state;
    state.setActive(true);
    state.tick(100);  // takes the base only
    EXPECT_EQ(state.previewTime, 0);
    state.tick(120);
    EXPECT_EQ(state.previewTime, 0);
    state.tick(160);
    EXPECT_DOUBLE_EQ(state.previewTime, 0.06);
    state.tick(660);
    EXPECT_DOUBLE_EQ(state.previewTime, 0.16);
    state.tick(690.7);  // whole milliseconds: 30 ms
    EXPECT_DOUBLE_EQ(state.previewTime, 0.19);
}

// Stands still when paused, hidden or exporting.
TEST(PreviewClock, StandsStill) {
    EditorState state;
    state.setActive(true);
    QSignalSpy repaints(&state, &EditorState::timeAdvanced);
    state.tick(100);
    state.playing = false;
    state.tick(200);
    EXPECT_EQ(state.previewTime, 0);
    EXPECT_EQ(state.clock().lastTickMs(), 200);
    state.playing = true;
    state.recording = true;
    state.tick(300);
    EXPECT_EQ(state.previewTime, 0);
    EXPECT_EQ(repaints.count(), 0);
    state.recording = false;
    state.setActive(false);
    EXPECT_FALSE(state.tickerRunning());
    state.tick(400);
    EXPECT_EQ(state.previewTime, 0);
    state.setActive(true);
    EXPECT_TRUE(state.tickerRunning());
    EXPECT_EQ(state.clock().lastTickMs(), 0);  // a fresh base after showing again
    state.tick(50);
    state.tick(90);
    EXPECT_DOUBLE_EQ(state.previewTime, 0.04);
    EXPECT_EQ(repaints.count(), 1);
}

// The playback toggle says what happened.
TEST(PreviewClock, Toggle) {
    EditorState state;
    state.togglePlaying();
    EXPECT_FALSE(state.playing);
    EXPECT_EQ(state.notifier().notice().text, QStringLiteral("已暂停预览"));
    EXPECT_FALSE(state.notifier().notice().error);
    state.togglePlaying();
    EXPECT_TRUE(state.playing);
    EXPECT_EQ(state.notifier().notice().text, QStringLiteral("已恢复预览"));
}

}  // namespace
}  // namespace pavexa
