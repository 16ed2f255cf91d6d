#include <gtest/gtest.h>

#include "app/effect/editor/editor_state.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// An editor with two loaded videos; the first is on the screen.
class MediaRelease : public testing::Test {
  protected:
    MediaRelease() {
        for (const int id : {1, 2}) {
            MediaResource video;
            video.id = id;
            video.kind = ContentKind::Video;
            state.resources.insert(id, video);
        }
        show(1);
    }
    void show(int id) {
        state.changeCurrent([id](ScreenConfig& screen) {
            screen.content = ContentKind::Video;
            screen.mediaId = id;
        });
    }
    bool held(int id) const { return state.resources.contains(id); }

    EditorState state;
};

// A medium the undo steps still refer to stays; once the history forgets it, it goes.
TEST_F(MediaRelease, WhenHistoryForgets) {
    show(2);
    state.changeCurrent([](ScreenConfig& screen) { screen.x += 1; });
    EXPECT_TRUE(held(1));
    for (int i = 0; i < kHistoryLimit; ++i)
        state.changeCurrent([](ScreenConfig& screen) { screen.x += 1; });
    EXPECT_FALSE(held(1));
    EXPECT_TRUE(held(2));
}

// A new edit after an undo drops the redo steps, and with them a medium only they used.
TEST_F(MediaRelease, WhenRedoIsDropped) {
    show(2);
    state.undo();
    EXPECT_TRUE(held(2));
    state.changeCurrent([](ScreenConfig& screen) { screen.x += 1; });
    EXPECT_FALSE(held(2));
    EXPECT_TRUE(held(1));
}

// A medium just loaded is not taken for unused before its screen refers to it, and the copied
// screen keeps its medium.
TEST_F(MediaRelease, KeptWhileNeeded) {
    state.changeCurrent([](ScreenConfig& screen) { screen.x += 1; });
    EXPECT_TRUE(held(2));  // loaded, not yet shown
    state.copySelected();
    show(2);
    for (int i = 0; i < kHistoryLimit + 1; ++i)
        state.changeCurrent([](ScreenConfig& screen) { screen.x += 1; });
    EXPECT_TRUE(held(1));
    EXPECT_TRUE(held(2));
}

// A video set aside while the screen shows text stays as long as the screen exists, however long
// ago it was shown; deleting the screen lets it go once the history forgets the screen.
TEST_F(MediaRelease, SetAsideWhileScreenExists) {
    state.setContent(ContentKind::Text);
    for (int i = 0; i < kHistoryLimit + 1; ++i)
        state.changeCurrent([](ScreenConfig& screen) { screen.x += 1; });
    EXPECT_TRUE(held(1));
    state.setContent(ContentKind::Video);
    EXPECT_EQ(state.current()->mediaId, 1);

    state.setContent(ContentKind::Bars);
    state.deleteSelected();
    for (int i = 0; i < kHistoryLimit + 1; ++i)
        state.changeScene([](Scene& scene) { scene.canvasW += 1; });
    EXPECT_FALSE(held(1));
}

}  // namespace
}  // namespace pavexa
