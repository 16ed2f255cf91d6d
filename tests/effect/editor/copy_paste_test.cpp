#include <gtest/gtest.h>

#include "app/effect/editor/editor_state.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// Ctrl+C then Ctrl+V pastes the screen as it was copied, 40 px down-right and further with each
// paste, with a new id and the same media, one undo step each; Ctrl+D duplicates the selection.
TEST(CopyPaste, Keys) {
    EditorState state;
    state.changeCurrent([](ScreenConfig& screen) { screen.mediaId = 7; });
    const ScreenConfig original = *state.current();
    EXPECT_TRUE(state.onKey(Qt::Key_C, Qt::ControlModifier));
    state.changeCurrent([](ScreenConfig& screen) { screen.x += 500; });  // moved after the copy

    const qsizetype steps = state.document().undoCount();
    EXPECT_TRUE(state.onKey(Qt::Key_V, Qt::ControlModifier));
    ASSERT_EQ(state.scene().screens.size(), 2);
    const ScreenConfig first = *state.current();
    EXPECT_NE(first.id, original.id);
    EXPECT_EQ(first.x, original.x + 40);
    EXPECT_EQ(first.y, original.y + 40);
    EXPECT_EQ(first.mediaId, 7);
    EXPECT_EQ(state.document().undoCount(), steps + 1);

    EXPECT_TRUE(state.onKey(Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(state.current()->x, original.x + 80);
    EXPECT_NE(state.current()->id, first.id);

    EXPECT_TRUE(state.onKey(Qt::Key_D, Qt::ControlModifier));
    ASSERT_EQ(state.scene().screens.size(), 4);
    EXPECT_EQ(state.current()->x, original.x + 120);

    state.undo();
    EXPECT_EQ(state.scene().screens.size(), 3);
}

// Pasting stops at eight screens like every other way of adding one; copying with nothing
// selected leaves the key to others.
TEST(CopyPaste, Limits) {
    EditorState state;
    EXPECT_TRUE(state.onKey(Qt::Key_C, Qt::ControlModifier));
    for (int i = 0; i < 10; ++i)
        state.onKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(state.scene().screens.size(), kMaxScreens);
    state.selectScreen(0);
    EXPECT_FALSE(state.onKey(Qt::Key_C, Qt::ControlModifier));
}

}  // namespace
}  // namespace pavexa
