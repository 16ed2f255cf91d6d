#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "app/effect/panels/scene_file_flow.h"
#include "testing/test_support.h"
#include "tests/effect/panels/panels_fixture.h"

namespace pavexa::test {
namespace {

// "打开场景" over unsaved changes asks first: "取消" opens nothing, "保存" saves before it asks
// for the scene to open, "不保存" goes straight on; after a save or an open nothing is asked.
TEST_F(EffectPanelsTest, OpenAsksBeforeLosingEdits) {
    const QString saved = folder.filePath(QStringLiteral("a.json"));
    dialogs.answer = saved;
    click(buttonText(QStringLiteral("保存场景")));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(saved) && !state().modified(); }));

    state().changeCurrent([](ScreenConfig& screen) { screen.x += 5; });
    dialogs.unsavedAnswer = UnsavedAnswer::Cancel;
    dialogs.lastOpen.reset();
    click(buttonText(QStringLiteral("打开场景")));
    QTest::qWait(50);
    EXPECT_EQ(dialogs.unsavedQuestions, QStringList{QStringLiteral("场景尚未保存")});
    EXPECT_FALSE(dialogs.lastOpen) << "nothing may be opened after 取消";
    EXPECT_TRUE(state().modified());

    const QString other = folder.filePath(QStringLiteral("b.json"));
    dialogs.unsavedAnswer = UnsavedAnswer::Save;
    dialogs.answer = other;  // where the edits go, then the scene to open
    const int savesBefore = dialogs.saveQuestions;
    click(buttonText(QStringLiteral("打开场景")));
    ASSERT_TRUE(
        waitUntil([&] { return state().notifier().notice().text.startsWith(QStringLiteral("已打开场景")); }));
    EXPECT_EQ(dialogs.saveQuestions, savesBefore + 1);
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_FALSE(state().modified()) << "an opened scene counts as saved";

    dialogs.unsavedQuestions.clear();
    dialogs.answer = saved;
    click(buttonText(QStringLiteral("打开场景")));
    ASSERT_TRUE(
        waitUntil([&] { return state().notifier().notice().text == QStringLiteral("已打开场景：a.json"); }));
    EXPECT_TRUE(dialogs.unsavedQuestions.isEmpty());

    state().changeCurrent([](ScreenConfig& screen) { screen.y += 5; });
    dialogs.unsavedAnswer = UnsavedAnswer::Discard;
    state().notifier().dismiss();
    click(buttonText(QStringLiteral("打开场景")));
    ASSERT_TRUE(
        waitUntil([&] { return state().notifier().notice().text == QStringLiteral("已打开场景：a.json"); }));
    EXPECT_EQ(dialogs.unsavedQuestions.size(), 1);
}

}  // namespace
}  // namespace pavexa::test
