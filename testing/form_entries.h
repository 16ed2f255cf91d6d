#pragma once

#include <ostream>

#include "app/drawing/model/form.h"
#include "app/drawing/model/form_field.h"

namespace pavexa {

// Lets GoogleTest show form entries as their JSON text in failure messages.
void PrintTo(const FormEntries& entries, std::ostream* out);

namespace test {

// Entries in which every field differs from a fresh form: each form text one of the things a user
// may leave in a field (text that is no number, a blank, blanks around a number, hexadecimal, an
// exponent out of range, a comma, Chinese numerals), a custom module mounted upright, and a full
// project card. Taken over formKeys(), so a new form field is in it too. Nothing here generates.
FormEntries everyFieldChanged();

// Entries that generate and differ from the defaults in the ways a user sees in the drawing: 30 by
// 12 custom 250 x 500 mm modules mounted upright, and a project card.
FormEntries validChangedEntries();

// A text the field accepts that differs from its default: a choice, or a number inside its range.
QString acceptedText(const FormField& field);

// A text the field refuses, with the refusal it gets: below its range (its low end itself when
// that is refused), or a number that is no choice.
struct RefusedText {
    QString text;
    QString message;
};
RefusedText refusedText(const FormField& field);

}  // namespace test
}  // namespace pavexa
