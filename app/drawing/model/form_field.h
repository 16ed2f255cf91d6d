#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

#include "app/drawing/model/model.h"

namespace pavexa {

struct FormTexts;

// The card section a field sits in; `main` is the card itself, above the folding sections.
enum class FormSection { main, power, advanced, arc, data, materials };

// Which check refuses a field's value, and so when. The structure's checks run on every generation
// in this order, so a count is named before a size and a size before the wrap: `counts`, `sizes`,
// `wrap`; then `data`, after the structure's checks across fields. `power` runs for the power view,
// `documents` only when the bill of materials or the cut list is made.
enum class FieldCheck { counts, sizes, wrap, power, data, documents };

// The DrawParams member a field fills; its type is the field's kind: an integer, a real, or an
// integer that may be left blank (then absent).
using ParamMember =
    std::variant<qint64 DrawParams::*, double DrawParams::*, std::optional<qint64> DrawParams::*>;

// The values a field accepts: low..high, `low` itself refused when `aboveLow`. `shown`: the card
// shows the range as the field's placeholder ("1 – 200").
struct FieldRange {
    double low;
    double high;
    bool aboveLow = false;
    bool shown = true;
};

// One field of the structure form. Everything that reads or shows a field takes it from here: the
// form card, the project and recovery files, `pavexa draw --<key>` and the range checks.
struct FormField {
    QString key;  // the form key, the JSON field and the command-line option
    QString label;
    QString unit;  // empty when none
    QString hint;  // the line under the field; empty when none
    ParamMember param;
    QString FormTexts::*text;
    // The default as the DrawParams member holds it; NaN for a blank optional integer.
    double defaultValue;
    FieldCheck check;
    std::optional<FieldRange> range;
    QList<qint64> choices;  // when not empty, the only values accepted
    QString message;        // the refusal of a value out of range or not a choice
    QString aboveMessage;   // the refusal of a value above the range; `message` when empty
    // Where the card shows it: its section, whether it begins a new line there (else it joins the
    // line of the field before), a heading above that line and a note under its line.
    FormSection section;
    bool startsLine = true;
    QString heading;
    QString noteAfter;

    bool integer() const { return !std::holds_alternative<double DrawParams::*>(param); }
};

// Every field, in the order of the form.
const QList<FormField>& formFields();

// The field of a form key; nullptr for any other text.
const FormField* formFieldByKey(QStringView key);

// Puts every field's default into `params`.
void applyFieldDefaults(DrawParams& params);

// The first refusal of the fields of `check` in the order of the form, or an empty text when
// every one of them holds an accepted value.
QString firstFieldRefusal(const DrawParams& params, FieldCheck check);

}  // namespace pavexa
