// The effect scene as a document: named edits and their undo steps, runs of typing, the unsaved
// mark and which media stay loaded.
#include <gtest/gtest.h>

#include "app/effect/editor/scene_document.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

class SceneDocumentTest : public testing::Test {
  protected:
    void moveTo(double x) {
        document.edit(QStringLiteral("move"), [x](Scene& scene) { scene.screens[0].x = x; });
    }
    void showMedium(std::optional<int> id) {
        document.edit(QStringLiteral("media"), [id](Scene& scene) { scene.screens[0].mediaId = id; });
    }
    void loadMedium(int id) {
        MediaResource medium;
        medium.id = id;
        medium.kind = ContentKind::Image;
        media.insert(id, medium);
    }
    double x() const { return document.scene().screens[0].x; }

    ResourceTable media;
    SceneDocument document{media};
};

// Each edit is a step: undo brings back the scene before it, redo the scene after it.
TEST_F(SceneDocumentTest, DoUndoRedo) {
    const Scene start = document.scene().copy();
    moveTo(10);
    document.edit(QStringLiteral("rename"),
                  [](Scene& scene) { scene.screens[0].name = QStringLiteral("正门"); });
    EXPECT_EQ(x(), 10);
    EXPECT_EQ(document.scene().screens[0].name, QStringLiteral("正门"));
    EXPECT_EQ(document.lastEdit(), QStringLiteral("rename"));
    EXPECT_EQ(document.undoCount(), 2);
    const Scene edited = document.scene().copy();

    ASSERT_TRUE(document.undo());
    EXPECT_EQ(x(), 10);
    EXPECT_EQ(document.scene().screens[0].name, start.screens[0].name);
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.scene(), start);
    EXPECT_FALSE(document.undo());
    EXPECT_EQ(document.redoCount(), 2);

    ASSERT_TRUE(document.redo());
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(document.scene(), edited);
    EXPECT_FALSE(document.redo());

    // A new edit after an undo forgets what could have been redone.
    document.undo();
    moveTo(20);
    EXPECT_FALSE(document.canRedo());
}

// A run of typing into one field is one step; another field, or the end of the run, starts a
// new one; a whole scene put in place is one step.
TEST_F(SceneDocumentTest, TypingRunIsOneStep) {
    const double start = x();
    for (const double typed : {1.0, 12.0, 123.0})
        document.editInRun(QStringLiteral("x"), [typed](Scene& scene) { scene.screens[0].x = typed; });
    EXPECT_EQ(x(), 123);
    EXPECT_EQ(document.undoCount(), 1);
    EXPECT_EQ(document.runKey(), QStringLiteral("x"));

    document.editInRun(QStringLiteral("y"), [](Scene& scene) { scene.screens[0].y = 5; });
    EXPECT_EQ(document.undoCount(), 2);
    document.endRun();
    document.editInRun(QStringLiteral("y"), [](Scene& scene) { scene.screens[0].y = 6; });
    EXPECT_EQ(document.undoCount(), 3);
    // startRun records a step even while its run goes on: a new press on the canvas.
    document.startRun(QStringLiteral("y"));
    EXPECT_EQ(document.undoCount(), 4);

    document.undo();
    document.undo();
    document.undo();
    EXPECT_EQ(x(), 123);
    EXPECT_TRUE(document.runKey().isEmpty());  // a step back ends the run
    document.undo();
    EXPECT_EQ(x(), start);

    Scene opened;
    opened.canvasW = 1280;
    document.replace(QStringLiteral("open"), opened);
    EXPECT_EQ(document.scene(), opened);
    EXPECT_EQ(document.undoCount(), 1);
    document.undo();
    EXPECT_EQ(x(), start);
}

// Coming back to the saved scene, by undo or redo, counts as unchanged.
TEST_F(SceneDocumentTest, ModifiedFollowsSavedScene) {
    EXPECT_FALSE(document.modified());
    moveTo(10);
    EXPECT_TRUE(document.modified());
    document.undo();
    EXPECT_FALSE(document.modified());
    document.redo();
    EXPECT_TRUE(document.modified());

    document.markSaved(document.scene());
    EXPECT_FALSE(document.modified());
    document.undo();
    EXPECT_TRUE(document.modified());
    document.redo();
    EXPECT_FALSE(document.modified());
    // Editing back to the saved value is as good as undoing.
    moveTo(11);
    moveTo(10);
    EXPECT_FALSE(document.modified());

    // Starting over keeps what was saved and forgets the steps.
    Scene other;
    other.canvasH = 720;
    document.startOver(other);
    EXPECT_TRUE(document.modified());
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.canRedo());
}

// A medium goes only once neither the scene, a step nor the copied screen refers to it.
TEST_F(SceneDocumentTest, MediaReleasedWhenUnused) {
    loadMedium(1);
    loadMedium(2);
    showMedium(1);
    showMedium(std::nullopt);
    EXPECT_TRUE(media.contains(1));  // the step before the last edit shows it

    for (int i = 0; i < kHistoryLimit; ++i)
        moveTo(i);
    EXPECT_FALSE(media.contains(1));
    EXPECT_TRUE(media.contains(2));  // loaded but never shown: its screen is still to take it

    // The copied screen keeps its medium however long the history runs on.
    showMedium(2);
    ScreenConfig copied = document.scene().screens[0].copy();
    document.setCopiedScreen(copied);
    showMedium(std::nullopt);
    for (int i = 0; i < kHistoryLimit + 1; ++i)
        moveTo(i);
    EXPECT_TRUE(media.contains(2));
    document.setCopiedScreen(std::nullopt);
    moveTo(1);
    EXPECT_FALSE(media.contains(2));
}

// Steps that can be redone keep their media; a new edit that forgets them lets the media go.
TEST_F(SceneDocumentTest, MediaOfRedoSteps) {
    loadMedium(3);
    showMedium(3);
    document.undo();
    EXPECT_TRUE(media.contains(3));
    document.redo();
    document.undo();
    EXPECT_TRUE(media.contains(3));
    moveTo(5);
    EXPECT_FALSE(media.contains(3));
}

}  // namespace
}  // namespace pavexa
