#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/drawing/model/project_file.h"
#include "app/drawing/workspace/form_card.h"
#include "app/drawing/workspace/project_card.h"
#include "app/drawing/workspace/project_file_flow.h"
#include "app/services/dialogs/desktop.h"
#include "app/widgets/message_bar.h"
#include "testing/case_names.h"
#include "testing/form_entries.h"
#include "testing/printers.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/test_support.h"
#include "tests/drawing/workspace/workspace_driver.h"

namespace pavexa {
namespace {

using test::waitUntil;

// The workspace with its file dialogs scripted and a folder for the files of one case.
class Project : public testing::Test {
  protected:
    ProjectCard* card() { return ui.workspace().projectCard(); }
    ProjectFileFlow* files() { return ui.workspace().projectFiles(); }
    FormEntries entries() const { return formEntries(ui.state()); }
    QString path(const QString& name) const { return folder.filePath(name); }

    // Types every entry into the form and the project card, as a user would.
    void typeEntries(const FormEntries& wanted) {
        for (const QString& key : formKeys())
            ui.type(key, *wanted.texts.find(key));
        if (wanted.preset != ui.state().preset) {
            ASSERT_EQ(wanted.preset, kCustomPreset) << "typing the module size makes the preset custom";
            ui.choosePreset(QStringLiteral("自定义模组尺寸"));
        }
        ui.chooseMounting(wanted.portrait);
        for (const QString& key : projectKeys())
            ui.type(QStringLiteral("project.") + key, *wanted.project.find(key));
    }
    // Presses "保存项目" and waits until the message says how it went.
    void pressSave() {
        ui.workspace().messageBar()->dismiss();
        ui.click(card()->saveButton());
        ASSERT_TRUE(waitUntil([&] { return !ui.messageShown().isEmpty(); }));
    }
    void pressOpen() {
        ui.workspace().messageBar()->dismiss();
        ui.click(card()->openButton());
        ASSERT_TRUE(waitUntil([&] { return !ui.messageShown().isEmpty(); }));
    }
    // The form as the widgets show it, read back from them.
    FormEntries shownEntries() {
        FormEntries shown;
        for (const QString& key : formKeys())
            *shown.texts.find(key) = ui.fieldText(key);
        shown.preset = ui.workspace().formCard()->presetSelect()->value();
        shown.portrait = ui.workspace().formCard()->portraitButton()->isChecked();
        for (const QString& key : projectKeys())
            *shown.project.find(key) = ui.fieldText(QStringLiteral("project.") + key);
        return shown;
    }

    QTemporaryDir folder;
    test::ScriptedFileDialogs dialogs;
    test::WorkspaceDriver ui;
};

// Everything typed is saved, and opening the file after changing everything brings back exactly
// that form and card, drawn anew; the dialog proposes the project's name in the documents folder.
TEST_F(Project, RoundTrip) {
    const FormEntries typed = test::everyFieldChanged();
    typeEntries(typed);
    ASSERT_EQ(entries(), typed);
    dialogs.answer = path(QStringLiteral("会展.json"));
    pressSave();
    EXPECT_EQ(ui.messageShown(), QStringLiteral("项目已保存：") + *dialogs.answer);
    ASSERT_TRUE(dialogs.lastSave);
    EXPECT_EQ(dialogs.lastSave->suggestedName, QStringLiteral("会展中心 _主屏_ 二期-abcx.json"));
    EXPECT_EQ(dialogs.lastSave->directory, documentsDirectory());
    EXPECT_EQ(dialogs.lastSave->pattern, QStringLiteral("json"));
    EXPECT_FALSE(ui.workspace().modified());

    typeEntries(test::validChangedEntries());
    ui.pressGenerate();
    ASSERT_TRUE(ui.state().model);
    EXPECT_TRUE(ui.workspace().modified());
    pressOpen();
    EXPECT_EQ(ui.messageShown(), QStringLiteral("已打开项目：会展.json"));
    EXPECT_EQ(dialogs.lastOpen->directory, folder.path()) << "opens where the project was saved";
    EXPECT_EQ(entries(), typed);
    EXPECT_EQ(shownEntries(), typed);
    EXPECT_FALSE(ui.workspace().modified());
    EXPECT_FALSE(ui.state().model) << "the opened form was generated, and its texts do not draw";
    EXPECT_FALSE(ui.formError().isEmpty());
    EXPECT_EQ(card()->fileLabel()->text(), QStringLiteral("会展.json"));
}

// A good file replaces a drawn form and draws its own.
TEST_F(Project, OpenDraws) {
    const QString file = path(QStringLiteral("展厅.json"));
    writeProjectFile(file, test::validChangedEntries());
    dialogs.answer = file;
    pressOpen();
    ASSERT_TRUE(ui.state().model);
    EXPECT_EQ(ui.state().model->params.cols, 30);
    EXPECT_TRUE(ui.state().model->params.portrait);
    EXPECT_EQ(ui.statusText(), QStringLiteral("● 已生成"));
    EXPECT_EQ(ui.presetShown(), QStringLiteral("自定义模组尺寸"));
    EXPECT_EQ(ui.fieldText(QStringLiteral("project.name")), QStringLiteral("展厅主屏"));
}

struct RefusedCase {
    const char* name;
    std::function<QByteArray()> content;  // none: the file is not there
    QString named;                        // what the message must name
};

class ProjectRefused : public Project, public testing::WithParamInterface<RefusedCase> {};

// A file that is refused is named in the error style and leaves the form, the card, the drawing
// and the unsaved state as they were.
TEST_P(ProjectRefused, ChangesNothing) {
    ui.type(QStringLiteral("cols"), QStringLiteral("30"));
    ui.type(QStringLiteral("project.name"), QStringLiteral("旧项目"));
    ui.pressGenerate();
    const FormEntries before = entries();
    const QString file = path(QStringLiteral("坏.json"));
    if (GetParam().content) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(GetParam().content());
    }
    dialogs.answer = file;
    pressOpen();
    EXPECT_EQ(dialogs.unsavedQuestions, QStringList{QStringLiteral("项目尚未保存")});
    EXPECT_TRUE(ui.messageIsError());
    EXPECT_TRUE(ui.messageShown().startsWith(QStringLiteral("打开项目失败：")));
    EXPECT_TRUE(ui.messageShown().contains(GetParam().named)) << ui.messageShown().toStdString();
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(shownEntries(), before);
    ASSERT_TRUE(ui.state().model);
    EXPECT_EQ(ui.state().model->params.cols, 30);
    EXPECT_TRUE(ui.workspace().modified());
    EXPECT_EQ(files()->path(), QString());
}

// The text of a good project file with one change made to it.
std::function<QByteArray()> spoiled(std::function<void(QJsonObject&)> spoil) {
    return [spoil] {
        QJsonObject root = QJsonDocument::fromJson(projectFileJson(test::validChangedEntries())).object();
        spoil(root);
        return QJsonDocument(root).toJson();
    };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectRefused,
    testing::Values(
        RefusedCase{"other format", spoiled([](QJsonObject& o) { o["format"] = "pavexa-scene"; }),
                    QStringLiteral("“format”")},
        RefusedCase{"newer version", spoiled([](QJsonObject& o) { o["version"] = 2; }),
                    QStringLiteral("“version”")},
        RefusedCase{"unknown field", spoiled([](QJsonObject& o) { o["colour"] = "red"; }),
                    QStringLiteral("“colour”")},
        RefusedCase{"wrong type", spoiled([](QJsonObject& o) { o["cols"] = 30; }), QStringLiteral("“cols”")},
        RefusedCase{"broken JSON", [] { return QByteArray("{\"format\": \"pavexa-structure\","); },
                    QStringLiteral("不是有效的 JSON")},
        RefusedCase{"missing file", nullptr, QStringLiteral("坏.json")}),
    test::ByName{});

// The form counts as unsaved exactly while it differs from the last save or open: typing back the
// saved text clears it, and so does typing the project card back.
TEST_F(Project, Modified) {
    QSignalSpy changed(&ui.workspace(), &DrawingWorkspace::changed);
    EXPECT_FALSE(ui.workspace().modified()) << "a fresh form has nothing to save";
    ui.type(QStringLiteral("project.customer"), QStringLiteral("客户甲"));
    EXPECT_TRUE(ui.workspace().modified());
    EXPECT_FALSE(ui.state().dirty) << "the project card is no drawing input";
    EXPECT_FALSE(changed.isEmpty()) << "the window title follows the card";
    ui.type(QStringLiteral("project.customer"), QString());
    EXPECT_FALSE(ui.workspace().modified());
    ui.type(QStringLiteral("cols"), QStringLiteral("30"));
    EXPECT_TRUE(ui.workspace().modified());
    ui.type(QStringLiteral("cols"), QStringLiteral("22"));
    EXPECT_FALSE(ui.workspace().modified());
    ui.type(QStringLiteral("project.customer"), QStringLiteral("客户甲"));

    dialogs.answer = path(QStringLiteral("a.json"));
    pressSave();
    EXPECT_FALSE(ui.workspace().modified());
    ui.chooseMounting(true);
    EXPECT_TRUE(ui.workspace().modified());
    ui.chooseMounting(false);
    EXPECT_FALSE(ui.workspace().modified());
    ui.type(QStringLiteral("gap"), QStringLiteral("80"));
    EXPECT_TRUE(ui.workspace().modified());
    ui.click(ui.workspace().formCard()->restoreButton());
    EXPECT_FALSE(ui.workspace().modified()) << "restoring the parameters keeps the project card";
    EXPECT_EQ(ui.fieldText(QStringLiteral("project.customer")), QStringLiteral("客户甲"));
    EXPECT_EQ(ui.fieldText(QStringLiteral("project.revision")), QStringLiteral("A"));
}

// Opening over unsaved changes asks first: "取消" opens nothing and asks for no file, "保存" saves
// and then opens; without changes nothing is asked.
TEST_F(Project, AskBeforeOpen) {
    const QString other = path(QStringLiteral("other.json"));
    writeProjectFile(other, test::validChangedEntries());
    ui.type(QStringLiteral("rows"), QStringLiteral("10"));
    dialogs.unsavedAnswer = UnsavedAnswer::Cancel;
    dialogs.answer = other;
    ui.click(card()->openButton());
    QTest::qWait(20);
    EXPECT_EQ(dialogs.unsavedQuestions, QStringList{QStringLiteral("项目尚未保存")});
    EXPECT_FALSE(dialogs.lastOpen);
    EXPECT_EQ(ui.state().texts.rows, QStringLiteral("10"));

    const QString mine = path(QStringLiteral("mine.json"));
    dialogs.unsavedAnswer = UnsavedAnswer::Save;
    dialogs.onSave = [&](const SaveDialogRequest&) { return mine; };
    pressOpen();
    ASSERT_TRUE(waitUntil([&] { return ui.messageShown() == QStringLiteral("已打开项目：other.json"); }));
    EXPECT_EQ(readProjectFile(mine).texts.rows, QStringLiteral("10"));
    EXPECT_EQ(entries(), test::validChangedEntries());

    dialogs.unsavedQuestions.clear();
    pressOpen();
    EXPECT_TRUE(dialogs.unsavedQuestions.isEmpty());
}

// A cancelled save and a failed one say so, and leave the form unsaved.
TEST_F(Project, SaveCancelledOrFailed) {
    ui.type(QStringLiteral("cols"), QStringLiteral("30"));
    dialogs.answer = std::nullopt;
    pressSave();
    EXPECT_EQ(ui.messageShown(), QStringLiteral("已取消保存"));
    EXPECT_FALSE(ui.messageIsError());
    EXPECT_TRUE(ui.workspace().modified());

    const QString notFolder = path(QStringLiteral("文件"));
    writeProjectFile(notFolder, defaultFormEntries());
    dialogs.answer = notFolder + QStringLiteral("/a.json");
    pressSave();
    EXPECT_TRUE(ui.messageShown().startsWith(QStringLiteral("项目保存失败：无法写入 ")))
        << ui.messageShown().toStdString();
    EXPECT_TRUE(ui.messageIsError());
    EXPECT_TRUE(ui.workspace().modified());
}

// Ctrl+S and Ctrl+O work from inside a field of the workspace.
TEST_F(Project, Keys) {
    dialogs.answer = path(QStringLiteral("k.json"));
    QLineEdit* field = ui.editor(QStringLiteral("gap"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(*dialogs.answer); }));
    EXPECT_EQ(dialogs.lastSave->kind, FileKind::Project);
    QTest::keyClick(field, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return dialogs.lastOpen.has_value(); }));
    EXPECT_EQ(dialogs.lastOpen->kind, FileKind::Project);
}

}  // namespace
}  // namespace pavexa
