/*
 * Checks the JSON form of the drawing form's entries by writing entries with formEntriesJson,
 * sometimes altering the resulting object, and reading it back with formEntriesFromJson. An
 * unaltered object must give equal entries, and one with keys removed must still load. A wrong
 * type, an unknown preset or an unknown key must instead throw a Failure. The refusal cases share
 * one parameterized test, which spoils a fresh default object for each case.
 */
#include <gtest/gtest.h>

#include <QJsonObject>

#include <functional>

#include "app/core/failure.h"
#include "app/drawing/model/form_json.h"
#include "testing/case_names.h"
#include "testing/form_entries.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// Texts come back exactly as typed, also those that do not read as numbers.
TEST(FormJson, RoundTrip) {
    FormEntries entries = defaultFormEntries();
    entries.texts.cols = QStringLiteral("abc");
    entries.texts.vtubes = QString();
    // The spaces and an exponent beyond the range of double make this text change if it is ever
    // trimmed or passed through a number.
    entries.texts.gap = QStringLiteral(" 1e400 ");
    entries.texts.spareRate = QStringLiteral("2,5%");
    entries.texts.stockLength = QStringLiteral("12000");
    entries.texts.kerf = QStringLiteral("0");
    entries.texts.pxW = QStringLiteral("128");
    entries.texts.pxH = QStringLiteral("96");
    entries.texts.pitch = QStringLiteral("3.91");
    entries.preset = kCustomPreset;
    entries.portrait = true;
    entries.convex = true;
    entries.texts.arcAngle = QStringLiteral("5");
    entries.project = {QStringLiteral("展厅"), QStringLiteral("客户"), QString(), QStringLiteral("B")};
    EXPECT_EQ(formEntriesFromJson(formEntriesJson(entries)), entries);
    EXPECT_EQ(formEntriesFromJson(formEntriesJson(defaultFormEntries())), defaultFormEntries());
}

// A field the object lacks (written before the field existed) keeps its default.
TEST(FormJson, MissingKeepsDefault) {
    // Only cols differs from the defaults, so the removed keys below all had default values and
    // the result can be compared with the whole of entries.
    FormEntries entries = defaultFormEntries();
    entries.texts.cols = QStringLiteral("30");
    QJsonObject object = formEntriesJson(entries);
    object.remove("rows");
    object.remove("portrait");
    // Written before the materials fields, the module's pixels and pitch, its weight and the
    // curve existed: such a file opens flat, with the default module weight.
    for (const char* key : {"spareRate", "stockLength", "kerf", "pxW", "pxH", "pitch", "moduleKg", "arcAngle",
                            "arcRadius", "arcTubes", "moduleDepth", "convex"})
        object.remove(key);
    EXPECT_EQ(formEntriesFromJson(object), entries);
    // entries comes from defaultFormEntries(), so the comparison above would follow a changed
    // default; these literals pin the texts that an object without the keys opens with.
    EXPECT_EQ(formEntriesFromJson(object).texts.stockLength, "6000.0");
    EXPECT_EQ(formEntriesFromJson(object).texts.pitch, "1.86");

    entries.project.name = QStringLiteral("展厅");
    object = formEntriesJson(entries);
    // toObject() returns a copy, so the shortened project has to be stored back into object to
    // take effect.
    QJsonObject project = object["project"].toObject();
    project.remove("revision");
    object["project"] = project;
    EXPECT_EQ(formEntriesFromJson(object).project, entries.project);
    // The name set above goes with the key, so the result must equal a fresh ProjectInfo.
    object.remove("project");
    EXPECT_EQ(formEntriesFromJson(object).project, ProjectInfo());
}

// One way to spoil a valid object: spoil edits it in place, and field is the exact detail
// expected, with a dotted path such as project.revision for a nested key.
struct RefusedCase {
    const char* name;
    std::function<void(QJsonObject&)> spoil;
    QString field;
};

class FormJsonRefused : public testing::TestWithParam<RefusedCase> {};

// A spoiled object is refused with the field at fault named in the message and the detail.
TEST_P(FormJsonRefused, NamesField) {
    // Starts from an object that loads, so the case's edit is the only possible cause of the
    // refusal.
    QJsonObject object = formEntriesJson(defaultFormEntries());
    GetParam().spoil(object);
    try {
        formEntriesFromJson(object);
        // Reached only when nothing was thrown; an exception of another type passes the catch
        // below and fails the test too.
        ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.detail(), GetParam().field);
        EXPECT_TRUE(failure.message().contains(GetParam().field)) << failure.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormJsonRefused,
    testing::Values(RefusedCase{"number for text", [](QJsonObject& o) { o["cols"] = 22; }, "cols"},
                    RefusedCase{"unknown preset", [](QJsonObject& o) { o["preset"] = "99"; }, "preset"},
                    RefusedCase{"portrait as text", [](QJsonObject& o) { o["portrait"] = "yes"; },
                                "portrait"},
                    RefusedCase{"convex as number", [](QJsonObject& o) { o["convex"] = 1; }, "convex"},
                    RefusedCase{"unknown field", [](QJsonObject& o) { o["colour"] = "red"; }, "colour"},
                    RefusedCase{"project as text", [](QJsonObject& o) { o["project"] = "展厅"; }, "project"},
                    RefusedCase{"project field as number",
                                [](QJsonObject& o) {
                                    QJsonObject project = o["project"].toObject();
                                    project["revision"] = 2;
                                    o["project"] = project;
                                },
                                "project.revision"},
                    RefusedCase{"unknown project field",
                                [](QJsonObject& o) {
                                    // The key is added to a copy, which must be written back for
                                    // the reader to meet it.
                                    QJsonObject project = o["project"].toObject();
                                    project["address"] = "北京";
                                    o["project"] = project;
                                },
                                "project.address"}),
    test::ByName{});

}  // namespace
}  // namespace pavexa
