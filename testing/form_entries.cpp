/*
 * Makes form entries and single field texts for tests, working from the form's own keys, defaults,
 * choices and ranges rather than from a list kept here. Whole entries start from the defaults and
 * are then changed; the texts for one field are computed from its definition, so they follow when
 * a range or a choice changes.
 */
#include "testing/form_entries.h"

#include <QJsonDocument>

#include <cmath>

#include "app/core/number_text.h"

#include "app/drawing/model/form_json.h"

namespace pavexa {

// It stands in the namespace of FormEntries because GoogleTest finds PrintTo by argument-dependent
// lookup.
void PrintTo(const FormEntries& entries, std::ostream* out) {
    *out << QJsonDocument(formEntriesJson(entries)).toJson(QJsonDocument::Compact).toStdString();
}

namespace test {

FormEntries everyFieldChanged() {
    static const QStringList kinds = {
        QStringLiteral("abc"),   QString(),
        QStringLiteral(" 7 "),   QStringLiteral("0x1F"),
        QStringLiteral("1e400"), QStringLiteral("12,5"),
        QStringLiteral("二十"),  QStringLiteral("-0.0"),
    };
    const FormEntries defaults = defaultFormEntries();
    FormEntries entries = defaults;
    // Runs on from field to field and wraps after the eighth kind. The kinds all differ, so when
    // one equals a field's default the next one cannot, and the loop below ends by its second
    // turn.
    qsizetype next = 0;
    for (const QString& key : formKeys()) {
        QString text;
        // A kind equal to the field's default would leave the field unchanged.
        do
            text = kinds[next++ % kinds.size()];
        while (text == *defaults.texts.find(key));
        *entries.texts.find(key) = text;
    }
    // These replace what the loop put in the same fields, so they must come after it.
    entries.texts.mw = QStringLiteral("250");
    entries.texts.mh = QStringLiteral("500");
    // Typed key by key, a pitch whose first characters read as a number would set the pixels
    // from it on the way; typed last of the three, it must never read as one.
    entries.texts.pitch = QStringLiteral("abc");
    entries.preset = kCustomPreset;
    entries.portrait = true;
    entries.project = {QStringLiteral("会展中心 \"主屏\" 二期"), QStringLiteral("某某传媒有限公司"),
                       QStringLiteral("张工"), QStringLiteral("C2")};
    return entries;
}

FormEntries validChangedEntries() {
    FormEntries entries = defaultFormEntries();
    entries.texts.cols = QStringLiteral("30");
    entries.texts.rows = QStringLiteral("12");
    entries.texts.mw = QStringLiteral("250");
    entries.texts.mh = QStringLiteral("500");
    entries.preset = kCustomPreset;
    entries.portrait = true;
    entries.project = {QStringLiteral("展厅主屏"), QStringLiteral("某某传媒"), QStringLiteral("李工"),
                       QStringLiteral("B")};
    return entries;
}

QString acceptedText(const FormField& field) {
    if (!field.choices.isEmpty()) {
        for (qint64 choice : field.choices)
            if (double(choice) != field.defaultValue) return QString::number(choice);
    }
    const FieldRange& range = *field.range;
    // An open-ended range is cut to 1000 above its low end to keep the arithmetic finite: from 0
    // the third is 333.33, or 334 for an integer field.
    const double high = std::isinf(range.high) ? range.low + 1000 : range.high;
    double value = range.low + (high - range.low) / 3;
    if (field.integer()) value = std::ceil(value);
    // Steps off the default when the third lands on it: 0 to 30 with a default of 10 gives 11, or
    // 10.5 where fractions are allowed.
    if (value == field.defaultValue) value = field.integer() ? value + 1 : value + 0.5;
    return field.integer() ? QString::number(qint64(value)) : plainNumber(value);
}

RefusedText refusedText(const FormField& field) {
    if (!field.choices.isEmpty()) {
        // Finds the smallest number from 0 up that is no choice: choices 0, 1 and 3 give 2.
        qint64 value = 0;
        while (field.choices.contains(value))
            ++value;
        return {QString::number(value), field.message};
    }
    const FieldRange& range = *field.range;
    // With aboveLow the low end is itself outside the range; otherwise the value one below is
    // taken, so a low end of 1 gives 0.
    const double value = range.aboveLow ? range.low : range.low - 1;
    return {field.integer() ? QString::number(qint64(value)) : plainNumber(value), field.message};
}

}  // namespace test
}  // namespace pavexa
