#include <gtest/gtest.h>

#include <QSet>

#include <cmath>

#include "app/drawing/model/form.h"
#include "app/drawing/model/form_field.h"
#include "app/drawing/model/form_json.h"
#include "app/drawing/model/project_file.h"
#include "testing/form_entries.h"

namespace pavexa {
namespace {

const FieldCheck kChecks[] = {FieldCheck::counts, FieldCheck::sizes, FieldCheck::wrap,
                              FieldCheck::power,  FieldCheck::data,  FieldCheck::documents};

// The value a field's member holds, as a real; NaN for a blank optional integer.
double memberValue(const DrawParams& params, const FormField& field) {
    return std::visit(
        [&](auto member) -> double {
            const auto& value = params.*member;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::optional<qint64>>)
                return value ? double(*value) : std::nan("");
            else
                return double(value);
        },
        field.param);
}

void expectSameValue(double actual, double expected, const QString& key) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << key.toStdString();
    else
        EXPECT_EQ(actual, expected) << key.toStdString();
}

// Every row is a field of its own: its key names one form text, and no two rows share a key or a
// text.
TEST(FormFields, KeysAndTextsAreDistinct) {
    QSet<QString> keys;
    QSet<QString*> texts;
    FormTexts formTexts;
    for (const FormField& field : formFields()) {
        EXPECT_FALSE(keys.contains(field.key)) << field.key.toStdString();
        EXPECT_EQ(formTexts.find(field.key), &(formTexts.*field.text)) << field.key.toStdString();
        keys.insert(field.key);
        texts.insert(&(formTexts.*field.text));
        EXPECT_EQ(formFieldByKey(field.key), &field);
        EXPECT_FALSE(field.label.isEmpty()) << field.key.toStdString();
        // Every field is checked, so a wrong value never reaches the drawing unnoticed.
        EXPECT_TRUE(field.range || !field.choices.isEmpty()) << field.key.toStdString();
        EXPECT_FALSE(field.message.isEmpty()) << field.key.toStdString();
    }
    EXPECT_EQ(texts.size(), keys.size());
    EXPECT_EQ(formKeys().size(), formFields().size());
    EXPECT_EQ(formFieldByKey(u"preset"), nullptr);
}

// A fresh record and a fresh form hold each row's default, and the default is accepted.
TEST(FormFields, Defaults) {
    const DrawParams params;
    DrawingState state;
    fillDefaults(state);
    const DrawParams read = readParams(state);
    for (const FormField& field : formFields()) {
        expectSameValue(memberValue(params, field), field.defaultValue, field.key);
        expectSameValue(memberValue(read, field), field.defaultValue, field.key);
    }
    for (FieldCheck check : kChecks)
        EXPECT_EQ(firstFieldRefusal(params, check), QString());
}

// Each row's text, typed into the form, reaches its member, comes back from a project file and
// from the recovery JSON exactly as typed, and is accepted by its check.
TEST(FormFields, EveryRowRoundTrips) {
    for (const FormField& field : formFields()) {
        SCOPED_TRACE(field.key.toStdString());
        const QString text = test::acceptedText(field);
        DrawingState state;
        fillDefaults(state);
        ASSERT_NE(state.texts.*field.text, text);
        ASSERT_TRUE(editField(state, field.key, text));
        const DrawParams params = readParams(state);
        expectSameValue(memberValue(params, field), text.toDouble(), field.key);
        EXPECT_EQ(firstFieldRefusal(params, field.check), QString());

        const FormEntries entries = formEntries(state);
        EXPECT_EQ(parseProjectFile(projectFileJson(entries)).texts.*field.text, text);
        EXPECT_EQ(formEntriesFromJson(formEntriesJson(entries)).texts.*field.text, text);
    }
}

// Each row's check refuses a value outside it with the row's message, and only its own check does.
TEST(FormFields, EveryRowRefuses) {
    for (const FormField& field : formFields()) {
        SCOPED_TRACE(field.key.toStdString());
        const test::RefusedText refused = test::refusedText(field);
        DrawingState state;
        fillDefaults(state);
        ASSERT_TRUE(editField(state, field.key, refused.text));
        const DrawParams params = readParams(state);
        for (FieldCheck check : kChecks)
            EXPECT_EQ(firstFieldRefusal(params, check), check == field.check ? refused.message : QString());
    }
}

// Above its range a field is refused too; the load limit then says what is wrong with it.
TEST(FormFields, AboveRange) {
    DrawParams params;
    params.loadPercent = 101;
    EXPECT_EQ(firstFieldRefusal(params, FieldCheck::power),
              QStringLiteral("负载比例不超过 100%，每台电源最多带载数为 1–32 的整数。"));
    params.loadPercent = 100;
    EXPECT_EQ(firstFieldRefusal(params, FieldCheck::power), QString());
    params.gap = 2000.5;
    EXPECT_EQ(firstFieldRefusal(params, FieldCheck::wrap), QStringLiteral("包边尺寸应为 0–2000mm。"));
    params.gap = std::nan("");
    EXPECT_EQ(firstFieldRefusal(params, FieldCheck::wrap), QStringLiteral("包边尺寸应为 0–2000mm。"));
    params.gap = 2000;
    params.vtubes = 201;
    EXPECT_EQ(firstFieldRefusal(params, FieldCheck::counts),
              QStringLiteral("竖管数应为 1–200 的整数，或留空自动计算。"));
}

}  // namespace
}  // namespace pavexa
