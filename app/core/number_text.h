#pragma once

#include <QString>

namespace pavexa {

// The shortest decimal text that reads back as the same double; whole numbers keep one
// decimal ("40.0"), NaN and infinities read "NaN", "Infinity", "-Infinity".
QString plainNumber(double value);

// `value` with exactly `decimals` decimals, rounded on the exact binary value with exact ties
// away from zero (printf rounds ties to even, which is not what users expect).
QString fixedDecimals(double value, int decimals);

}  // namespace pavexa
