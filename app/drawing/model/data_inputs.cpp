/*
 * Checks the data-related form fields by asking firstFieldRefusal for the first refusal.
 */
#include "app/drawing/model/data_inputs.h"

#include "app/drawing/model/form_field.h"

namespace pavexa {

QString validateDataInputs(const DrawParams& p) {
    return firstFieldRefusal(p, FieldCheck::data);
}

}  // namespace pavexa
