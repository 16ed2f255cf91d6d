#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace pavexa {

// The shortest decimal text that reads back as the same double; whole numbers keep one
// decimal ("40.0"), NaN and infinities read "NaN", "Infinity", "-Infinity". Magnitudes from
// 1e-6 up to below 1e21 are written positionally ("0.000001", "102.4"), others with an
// exponent ("1e+21", "1.5e-7"), which every SVG and number reader accepts.
QString plainNumber(double value);

// `value` with exactly `decimals` decimals, rounded on the exact binary value with exact ties
// away from zero (printf rounds ties to even, which is not what users expect). 2.675 is
// stored as 2.67499999... and so gives "2.67"; 0.125 is exact and gives "0.13".
QString fixedDecimals(double value, int decimals);

// A whole number with its digits in groups of three separated by blanks: "612 480", "-1 000".
QString groupedDigits(qint64 value);

// Reads a real the way plainNumber writes it and users type it: optional sign, digits with an
// optional fraction and exponent (".5" and "5." included), or the words "NaN" and "Infinity".
// No blanks, no hexadecimal, no locale. None when the text is anything else.
std::optional<double> readReal(QStringView text);

// Reads a 64-bit integer: optional sign, then decimal digits or "0x"/"0X" and hexadecimal
// digits. None when the text is anything else or the value does not fit.
std::optional<qint64> readInteger(QStringView text);

}  // namespace pavexa
