/*
 * Runs firstFieldRefusal with the documents check and returns its message unchanged.
 */
#include "app/drawing/documents/document_inputs.h"

#include "app/drawing/model/form_field.h"

namespace pavexa {

QString validateDocumentInputs(const DrawParams& p) {
    return firstFieldRefusal(p, FieldCheck::documents);
}

}  // namespace pavexa
