/*
 * Checks that the structure form survives being saved as a JSON project file and read back, and
 * that unsuitable files are refused with a useful reason. projectFileJson and parseProjectFile
 * convert between form and bytes, while writeProjectFile and readProjectFile do the same through
 * the disk. Reading is lenient in one respect only: a form field that is absent takes its default,
 * whereas an unknown key, a wrong type or a wrong format or version is a Failure. The last part
 * covers the file name proposed for a project.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

#include "app/core/failure.h"
#include "app/drawing/model/project_file.h"
#include "testing/case_names.h"
#include "testing/form_entries.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// Goes through the written bytes, so the tests see and alter what a file really holds.
QJsonObject projectObject(const FormEntries& entries) {
    return QJsonDocument::fromJson(projectFileJson(entries)).object();
}

// Gives a test its own temporary folder, which QTemporaryDir deletes with the fixture, so no test
// finds another's files.
class ProjectFile : public testing::Test {
  protected:
    QString path(const QString& name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

// Every field comes back from the file exactly as typed, numbers or not, through the disk.
TEST_F(ProjectFile, RoundTrip) {
    const FormEntries entries = test::everyFieldChanged();
    // A field left at its default would hide a loss, because reading fills a missing field with
    // that same default. So the texts must first differ from the defaults, one by one.
    for (const QString& key : formKeys())
        ASSERT_NE(*entries.texts.find(key), *defaultFormEntries().texts.find(key)) << key.toStdString();
    const QString file = path(QStringLiteral("展厅.json"));
    writeProjectFile(file, entries);
    EXPECT_EQ(readProjectFile(file), entries);
    EXPECT_EQ(parseProjectFile(projectFileJson(defaultFormEntries())), defaultFormEntries());
    FormEntries escaped = entries;
    // Line break, tab, backslash and quotes all need escaping in JSON and have to come back
    // unchanged.
    escaped.project.name = QStringLiteral("一期\n\t\\二期 \"东\"");
    EXPECT_EQ(parseProjectFile(projectFileJson(escaped)), escaped);
}

// The file says what it is, and holds the form beside it under the form's own keys.
TEST_F(ProjectFile, Layout) {
    const FormEntries entries = test::validChangedEntries();
    const QJsonObject root = projectObject(entries);
    EXPECT_EQ(root["format"], "pavexa-structure");
    EXPECT_EQ(root["version"], 1);
    // Numbers typed into the form are stored as text, which keeps them as typed; only the version
    // is a JSON number, and portrait a boolean.
    EXPECT_EQ(root["cols"], "30");
    EXPECT_EQ(root["preset"], "custom");
    EXPECT_EQ(root["portrait"], true);
    EXPECT_EQ(root["project"]["name"], "展厅主屏");
    EXPECT_EQ(root["project"]["revision"], "B");
}

// A file from before a field existed opens with that field's default.
TEST_F(ProjectFile, MissingKeepsDefault) {
    QJsonObject root = projectObject(test::validChangedEntries());
    root.remove("hoursPerDay");
    root.remove("psuEfficiency");
    root.remove("powerFactor");
    root.remove("project");
    const FormEntries read = parseProjectFile(QJsonDocument(root).toJson());
    EXPECT_EQ(read.texts.hoursPerDay, defaultFormEntries().texts.hoursPerDay);
    // Written out rather than taken from the defaults, so changing a default shows up here as a
    // change to how older files open.
    EXPECT_EQ(read.texts.psuEfficiency, "88.0");
    EXPECT_EQ(read.texts.powerFactor, "0.95");
    EXPECT_EQ(read.texts.cols, "30");
    EXPECT_EQ(read.project, ProjectInfo());
}

struct RefusedCase {
    const char* name;
    std::function<void(QJsonObject&)> spoil;
    // The key at fault; one inside the project object carries the prefix "project.".
    QString field;
};

class ProjectFileRefused : public testing::TestWithParam<RefusedCase> {};

// A spoiled file is refused with the field at fault named in the message and the detail.
TEST_P(ProjectFileRefused, NamesField) {
    // Starts from a file that is valid and spoils one thing, so the refusal can only come from
    // that.
    QJsonObject root = projectObject(test::validChangedEntries());
    GetParam().spoil(root);
    try {
        parseProjectFile(QJsonDocument(root).toJson());
        ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.detail(), GetParam().field);
        EXPECT_TRUE(failure.message().contains(QStringLiteral("“%1”").arg(GetParam().field)))
            << failure.message().toStdString();
    }
}

void setProjectField(QJsonObject& root, const char* key, const QJsonValue& value) {
    // toObject returns a copy, so the changed object has to be put back into the root.
    QJsonObject project = root["project"].toObject();
    project[key] = value;
    root["project"] = project;
}

// The version must be the number 1: 2, "1", 0.5 and no version at all are refused. Values are not
// converted either, so cols as the number 30 fails although "30" is fine, and null does not count
// as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFileRefused,
    testing::Values(
        RefusedCase{"scene file", [](QJsonObject& o) { o["format"] = "pavexa-scene"; }, "format"},
        RefusedCase{"no format", [](QJsonObject& o) { o.remove("format"); }, "format"},
        RefusedCase{"newer version", [](QJsonObject& o) { o["version"] = 2; }, "version"},
        RefusedCase{"version as text", [](QJsonObject& o) { o["version"] = "1"; }, "version"},
        RefusedCase{"version 0.5", [](QJsonObject& o) { o["version"] = 0.5; }, "version"},
        RefusedCase{"no version", [](QJsonObject& o) { o.remove("version"); }, "version"},
        RefusedCase{"unknown field", [](QJsonObject& o) { o["colour"] = "red"; }, "colour"},
        RefusedCase{"unknown project field",
                    [](QJsonObject& o) { setProjectField(o, "address", QStringLiteral("北京")); },
                    "project.address"},
        RefusedCase{"number for text", [](QJsonObject& o) { o["cols"] = 30; }, "cols"},
        RefusedCase{"null for text", [](QJsonObject& o) { o["vtubes"] = QJsonValue::Null; }, "vtubes"},
        RefusedCase{"project name as number", [](QJsonObject& o) { setProjectField(o, "name", 7); },
                    "project.name"},
        RefusedCase{"project as list", [](QJsonObject& o) { o["project"] = QJsonArray(); }, "project"},
        RefusedCase{"unknown preset", [](QJsonObject& o) { o["preset"] = "16"; }, "preset"},
        RefusedCase{"portrait as text", [](QJsonObject& o) { o["portrait"] = "true"; }, "portrait"}),
    test::ByName{});

// Files that are no project at all are refused with a reason, and reading a file that is not
// there names it.
TEST_F(ProjectFile, NotAProject) {
    // The first text breaks off before its closing brace, the second is valid JSON but a list. The
    // third is one byte over the limit and all blanks, which would be invalid JSON too, so the
    // size has to be checked before parsing.
    const struct {
        QByteArray json;
        QString reason;
    } cases[] = {
        {"{\"format\": \"pavexa-structure\", \"version\": 1,", QStringLiteral("不是有效的 JSON")},
        {"[]", QStringLiteral("应为 JSON 对象")},
        {QByteArray(kMaxProjectFileBytes + 1, ' '), QStringLiteral("过大")},
    };
    for (const auto& c : cases) {
        try {
            parseProjectFile(c.json);
            ADD_FAILURE() << "accepted " << c.json.left(40).constData();
        } catch (const Failure& failure) {
            EXPECT_TRUE(failure.message().contains(c.reason)) << failure.message().toStdString();
        }
    }

    const QString missing = path(QStringLiteral("没有.json"));
    try {
        readProjectFile(missing);
        ADD_FAILURE() << "read a missing file";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.message().contains(missing)) << failure.message().toStdString();
    }
    // A folder exists but cannot be read as a file, and must fail likewise.
    EXPECT_THROW(readProjectFile(folder.path()), Failure);
}

// A file that cannot be written is refused with the save path's own words: where and why.
TEST_F(ProjectFile, WriteFailure) {
    // An ordinary file stands where the path needs a folder, so the write fails whatever the
    // user's permissions are.
    const QString notFolder = path(QStringLiteral("文件"));
    writeProjectFile(notFolder, defaultFormEntries());
    const QString file = notFolder + QStringLiteral("/项目.json");
    try {
        writeProjectFile(file, test::validChangedEntries());
        ADD_FAILURE() << "written below a file";
    } catch (const Failure& failure) {
        EXPECT_TRUE(
            failure.message().startsWith(QStringLiteral("无法写入 ") + QDir::toNativeSeparators(file)))
            << failure.message().toStdString();
    }
    // The failed write must leave the file that was in the way as it was.
    EXPECT_EQ(readProjectFile(notFolder), defaultFormEntries());
}

struct NameCase {
    const char* name;
    QString project;
    QString cols;
    QString rows;
    QString expected;
};

class ProjectFileName : public testing::TestWithParam<NameCase> {};

// The proposed name: the project's name or "LED结构", then the columns and rows as the model reads them.
TEST_P(ProjectFileName, Proposed) {
    FormEntries entries = defaultFormEntries();
    entries.project.name = GetParam().project;
    entries.texts.cols = GetParam().cols;
    entries.texts.rows = GetParam().rows;
    EXPECT_EQ(projectFileBaseName(entries), GetParam().expected);
}

// Blanks around the name are trimmed, and a character not allowed in file names becomes one
// underscore, so the six after D give six. Counts that can be read are rounded to whole numbers: "
// 22.6 " gives 23 and "0x10" gives 16. Others stay as typed apart from such characters: "abc", the
// empty text, "3/4" as 3_4, and "1e400", which is too large for a double.
INSTANTIATE_TEST_SUITE_P(Cases, ProjectFileName,
                         testing::Values(NameCase{"blank project", "", "22", "24", "LED结构-22x24"},
                                         NameCase{"blanks only", "  ", "22", "24", "LED结构-22x24"},
                                         NameCase{"named", " 展厅主屏 ", "30", "12", "展厅主屏-30x12"},
                                         NameCase{"separators", "A/B\\C:D*?\"<>|", "30", "12",
                                                  "A_B_C_D______-30x12"},
                                         NameCase{"numbers as read", "屏", " 22.6 ", "0x10", "屏-23x16"},
                                         NameCase{"no numbers", "屏", "abc", "", "屏-abcx"},
                                         NameCase{"slash in count", "屏", "3/4", "1e400", "屏-3_4x1e400"}),
                         test::ByName{});

}  // namespace
}  // namespace pavexa
