#include <gtest/gtest.h>

#include "app/drawing/model/form_document.h"
#include "testing/form_entries.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// Edits that change nothing record no step, and refused edits change nothing.
TEST(FormDocument, NoStepWithoutChange) {
    FormDocument document;
    EXPECT_FALSE(document.editField(u"cols", QStringLiteral("22")));
    EXPECT_FALSE(document.editField(u"preset", QStringLiteral("3")));
    EXPECT_FALSE(document.selectPreset(QStringLiteral("16")));
    EXPECT_FALSE(document.editProject(QStringLiteral("price"), QStringLiteral("1")));
    EXPECT_FALSE(document.setPortrait(false));
    document.replace(defaultFormEntries());
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.modified());
}

// Typing a module size makes the preset custom in the same step, and undo brings both back.
TEST(FormDocument, ModuleSizeStep) {
    FormDocument document;
    ASSERT_TRUE(document.editField(u"mw", QStringLiteral("3")));
    ASSERT_TRUE(document.editField(u"mw", QStringLiteral("33")));
    EXPECT_EQ(document.entries().preset, kCustomPreset);
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.entries(), defaultFormEntries());
    EXPECT_FALSE(document.canUndo());
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(document.entries().texts.mw, QStringLiteral("33"));
}

// A run ends when asked, so the same field's next keystroke starts a new step.
TEST(FormDocument, EndRun) {
    FormDocument document;
    document.editField(u"cols", QStringLiteral("3"));
    document.endRun();
    document.editField(u"cols", QStringLiteral("30"));
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.entries().texts.cols, QStringLiteral("3"));
}

// The saved entries are those given to markSaved, also when the document moved on since.
TEST(FormDocument, SavedEntries) {
    FormDocument document;
    document.replace(test::validChangedEntries());
    const FormEntries saved = document.entries();
    document.editField(u"rows", QStringLiteral("5"));
    document.markSaved(saved);
    EXPECT_TRUE(document.modified());
    document.undo();
    EXPECT_FALSE(document.modified());
}

}  // namespace
}  // namespace pavexa
