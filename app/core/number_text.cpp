#include "app/core/number_text.h"

// Placeholder bodies; the structure engine work replaces them with the exact forms.
namespace pavexa {

QString plainNumber(double value) { return QString::number(value); }

QString fixedDecimals(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace pavexa
