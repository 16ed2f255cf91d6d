#include <gtest/gtest.h>

#include "app/core/snapshot_history.h"

namespace pavexa {
namespace {

// Do, check, undo, check, redo, check: each step brings back exactly the state before it, and a
// new change forgets what could be redone.
TEST(SnapshotHistory, UndoRedo) {
    SnapshotHistory<int> history;
    int state = 1;
    history.record(state);
    state = 2;
    history.record(state);
    state = 3;
    state = *history.undo(state);
    EXPECT_EQ(state, 2);
    state = *history.undo(state);
    EXPECT_EQ(state, 1);
    EXPECT_FALSE(history.undo(state));
    state = *history.redo(state);
    EXPECT_EQ(state, 2);
    history.record(state);
    state = 5;
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(*history.undo(state), 2);
}

// A run of edits under one key is one step; another key, endRun or a step back starts a new one.
TEST(SnapshotHistory, Runs) {
    SnapshotHistory<QString> history;
    EXPECT_TRUE(history.recordRun(QStringLiteral("name"), QString()));
    EXPECT_FALSE(history.recordRun(QStringLiteral("name"), QStringLiteral("a")));
    EXPECT_FALSE(history.recordRun(QStringLiteral("name"), QStringLiteral("ab")));
    EXPECT_EQ(history.undoCount(), 1);
    EXPECT_TRUE(history.recordRun(QStringLiteral("text"), QStringLiteral("abc")));
    history.endRun();
    EXPECT_TRUE(history.recordRun(QStringLiteral("text"), QStringLiteral("abcd")));
    EXPECT_EQ(history.undoCount(), 3);
    EXPECT_EQ(*history.undo(QStringLiteral("abcde")), QStringLiteral("abcd"));
    EXPECT_TRUE(history.recordRun(QStringLiteral("text"), QStringLiteral("abcd")));
}

// The oldest steps fall off at the limit; the states kept are the newest ones.
TEST(SnapshotHistory, Limit) {
    SnapshotHistory<int> history(3);
    for (int i = 0; i < 10; ++i)
        history.record(i);
    EXPECT_EQ(history.undoCount(), 3);
    QList<int> kept;
    history.forEachStep([&](int state) { kept << state; });
    EXPECT_EQ(kept, (QList<int>{7, 8, 9}));
}

// Unsaved is "differs from the state last saved", so undoing back to it counts as saved.
TEST(SnapshotHistory, Modified) {
    SnapshotHistory<int> history;
    EXPECT_TRUE(history.modified(0));
    history.markSaved(0);
    EXPECT_FALSE(history.modified(0));
    history.record(0);
    EXPECT_TRUE(history.modified(1));
    EXPECT_FALSE(history.modified(*history.undo(1)));
}

}  // namespace
}  // namespace pavexa
