#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/core/notifier.h"
#include "app/drawing/model/project_file.h"
#include "app/drawing/workspace/form_card.h"
#include "app/drawing/workspace/project_card.h"
#include "app/widgets/controls.h"
#include "testing/form_entries.h"
#include "testing/printers.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/test_support.h"
#include "tests/drawing/workspace/workspace_driver.h"

namespace pavexa {
namespace {

using test::waitUntil;

// The workspace driven through its widgets, with Ctrl+Z and its kin pressed outside the fields.
class Undo : public testing::Test {
  protected:
    FormEntries entries() const { return formEntries(ui.state()); }

    // Presses `keys` with the generate button focused, away from every text field.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QWidget* outside = ui.workspace().formCard()->generateButton();
        outside->setFocus();
        QTest::keyClick(outside, key, modifiers);
    }
    void undo() { press(Qt::Key_Z); }
    void redo() { press(Qt::Key_Y); }

    // The form's texts and the drawing follow the entries: the widgets show them and the
    // drawing was made from them.
    void expectShown(const QString& cols, const QString& rows) {
        EXPECT_EQ(ui.fieldText(QStringLiteral("cols")), cols);
        EXPECT_EQ(ui.fieldText(QStringLiteral("rows")), rows);
        EXPECT_EQ(ui.state().texts.cols, cols);
        EXPECT_EQ(ui.state().texts.rows, rows);
        ASSERT_TRUE(ui.state().model);
        EXPECT_EQ(ui.state().model->params.cols, cols.toLongLong());
        EXPECT_EQ(ui.state().model->params.rows, rows.toLongLong());
        EXPECT_EQ(ui.statusText(), QStringLiteral("● 已生成"));
    }

    QTemporaryDir folder;
    test::ScriptedFileDialogs dialogs;
    test::WorkspaceDriver ui;
};

// A run of typing into one field is one step; undo and redo go through the steps in turn, the
// widgets show each and the drawing is made again; Ctrl+Shift+Z redoes as Ctrl+Y does.
TEST_F(Undo, TypingRuns) {
    ui.type(QStringLiteral("cols"), QStringLiteral("30"));
    ui.type(QStringLiteral("rows"), QStringLiteral("12"));
    ui.pressGenerate();
    expectShown("30", "12");

    undo();
    expectShown("30", "24");
    undo();
    expectShown("22", "24");
    undo();  // nothing older: no change
    expectShown("22", "24");

    redo();
    expectShown("30", "24");
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    expectShown("30", "12");
    redo();  // nothing newer
    expectShown("30", "12");

    // A new edit after an undo drops the steps that were undone.
    undo();
    ui.type(QStringLiteral("gap"), QStringLiteral("80"));
    redo();
    EXPECT_EQ(ui.fieldText(QStringLiteral("rows")), QStringLiteral("24"));
    EXPECT_EQ(ui.fieldText(QStringLiteral("gap")), QStringLiteral("80"));
}

// Typing into the same field again after another field starts a new step.
TEST_F(Undo, RunEndsWithAnotherField) {
    ui.type(QStringLiteral("cols"), QStringLiteral("30"));
    ui.type(QStringLiteral("project.name"), QStringLiteral("展厅"));
    ui.type(QStringLiteral("cols"), QStringLiteral("40"));
    undo();
    EXPECT_EQ(ui.fieldText(QStringLiteral("cols")), QStringLiteral("30"));
    EXPECT_EQ(ui.fieldText(QStringLiteral("project.name")), QStringLiteral("展厅"));
    undo();
    EXPECT_EQ(ui.fieldText(QStringLiteral("project.name")), QString());
    EXPECT_EQ(ui.state().project.name, QString());
}

// Choosing a preset, the mounting, and restoring the defaults are one step each.
TEST_F(Undo, PresetMountingDefaults) {
    ui.choosePreset(QStringLiteral("P4.0 — 256×256mm"));
    EXPECT_EQ(ui.fieldText(QStringLiteral("mw")), QStringLiteral("256.0"));
    ui.chooseMounting(true);
    ASSERT_TRUE(ui.state().portrait);
    ui.type(QStringLiteral("project.name"), QStringLiteral("展厅"));
    ui.click(ui.workspace().formCard()->restoreButton());
    EXPECT_EQ(ui.fieldText(QStringLiteral("mw")), QStringLiteral("320.0"));
    EXPECT_EQ(ui.fieldText(QStringLiteral("project.name")), QStringLiteral("展厅"))
        << "the defaults keep the card";

    undo();
    EXPECT_EQ(ui.fieldText(QStringLiteral("mw")), QStringLiteral("256.0"));
    EXPECT_TRUE(ui.workspace().formCard()->portraitButton()->isChecked());
    undo();  // the project name
    undo();
    EXPECT_FALSE(ui.state().portrait);
    EXPECT_TRUE(ui.workspace().formCard()->landscapeButton()->isChecked());
    EXPECT_EQ(ui.fieldText(QStringLiteral("mw")), QStringLiteral("256.0"));
    undo();
    EXPECT_EQ(ui.fieldText(QStringLiteral("mw")), QStringLiteral("320.0"));
    EXPECT_EQ(ui.fieldText(QStringLiteral("mh")), QStringLiteral("160.0"));
    EXPECT_EQ(ui.presetShown(), QStringLiteral("P1.86 — 320×160mm"));
    EXPECT_EQ(ui.state().model->moduleW, 320);
    redo();
    EXPECT_EQ(ui.presetShown(), QStringLiteral("P4.0 — 256×256mm"));
    EXPECT_EQ(ui.state().model->moduleW, 256);
}

// Opening a project is one step, and the unsaved mark follows the document: back at what was
// opened or saved counts as saved, anywhere else as unsaved.
TEST_F(Undo, OpenProjectAndUnsavedMark) {
    EXPECT_FALSE(ui.workspace().modified());
    ui.type(QStringLiteral("cols"), QStringLiteral("30"));
    EXPECT_TRUE(ui.workspace().modified());
    undo();
    EXPECT_FALSE(ui.workspace().modified()) << "back at the fresh form";
    redo();
    EXPECT_TRUE(ui.workspace().modified());

    const QString file = folder.filePath(QStringLiteral("展厅.json"));
    writeProjectFile(file, test::validChangedEntries());
    dialogs.answer = file;
    ui.click(ui.workspace().projectCard()->openButton());
    ASSERT_TRUE(waitUntil([&] { return entries() == test::validChangedEntries(); }));
    EXPECT_FALSE(ui.workspace().modified());

    undo();
    EXPECT_EQ(ui.fieldText(QStringLiteral("cols")), QStringLiteral("30"));
    EXPECT_EQ(ui.fieldText(QStringLiteral("project.name")), QString());
    EXPECT_TRUE(ui.workspace().modified());
    redo();
    EXPECT_EQ(entries(), test::validChangedEntries());
    EXPECT_FALSE(ui.workspace().modified());

    ui.type(QStringLiteral("rows"), QStringLiteral("13"));
    EXPECT_TRUE(ui.workspace().modified());
    dialogs.answer = folder.filePath(QStringLiteral("b.json"));
    ui.click(ui.workspace().projectCard()->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !ui.workspace().modified(); }));
    undo();
    EXPECT_TRUE(ui.workspace().modified()) << "the save holds 13 rows";
    redo();
    EXPECT_FALSE(ui.workspace().modified());
}

// Inside a text field Ctrl+Z is the field's own: the form keeps its other steps.
TEST_F(Undo, TextFieldKeepsItsOwn) {
    ui.type(QStringLiteral("cols"), QStringLiteral("30"));
    ui.type(QStringLiteral("gap"), QStringLiteral("80"));
    QLineEdit* gap = ui.editor(QStringLiteral("gap"));
    QTest::keyClick(gap, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(gap->text(), QStringLiteral("80"));
    EXPECT_EQ(ui.state().texts.gap, gap->text());
    EXPECT_EQ(ui.fieldText(QStringLiteral("cols")), QStringLiteral("30"));
}

}  // namespace
}  // namespace pavexa
