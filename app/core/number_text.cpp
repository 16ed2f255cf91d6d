/*
 * Converts numbers to text and back, independent of the locale. The writers for doubles take their
 * digits from std::to_chars and then place the point, the exponent or the rounding themselves. The
 * readers check the text against their own grammar first and only then let std::from_chars compute
 * the value, so a partly numeric text gives none rather than its leading number.
 */
#include "app/core/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace pavexa {

namespace {

QString nonFiniteText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
}

// Digits needed after the point to write `magnitude` (finite, >= 0) exactly: a double is
// m * 2^(e - 53) with a 53-bit m, so at most 53 - e fraction digits, never more than 1074.
int exactFractionDigits(double magnitude) {
    if (magnitude == 0) return 0;
    int exponent = 0;
    // frexp gives a fraction in [0.5, 1), so 0.125 is 0.5 * 2^-2 and the result is 55. That is an
    // upper bound, since three digits would do; the surplus ones come out as zeros.
    std::frexp(magnitude, &exponent);
    return std::clamp(53 - exponent, 0, 1074);
}

// Adds one unit in the last place to a text of decimal digits with an optional '.'.
std::string incrementDecimal(std::string digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '.') continue;
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    // Reached only when each digit was a 9: "9.99" has become "0.00" by now and turns into
    // "10.00".
    return '1' + digits;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

QString plainNumber(double value) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    // Shortest round-trip digits in scientific form: "d.ddde+XX" or "de+XX".
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string scientific(buffer.data(), end);
    const bool negative = scientific.front() == '-';
    const std::size_t ePosition = scientific.find('e');
    // For -1.25e+02 this cuts out "1.25"; without its point that is "125", so k is 3 and n is 3.
    std::string digits = scientific.substr(negative ? 1 : 0, ePosition - (negative ? 1 : 0));
    if (digits.size() > 1) digits.erase(1, 1);  // the point after the first digit
    const int k = static_cast<int>(digits.size());
    // value = 0.digits * 10^n
    const int n = std::stoi(scientific.substr(ePosition + 1)) + 1;

    std::string text = negative ? "-" : "";
    if (k <= n && n <= 21) {
        // 40 has the digits "4" and n = 2: one zero is filled in, giving "40.0".
        text += digits + std::string(n - k, '0') + ".0";
    } else if (0 < n && n <= 21) {
        // 102.4 has the digits "1024" and n = 3, so the point falls inside them.
        text += digits.substr(0, n) + '.' + digits.substr(n);
    } else if (-6 < n && n <= 0) {
        // 0.000001 has the digit "1" and n = -5: five zeros go between the point and the digit.
        text += "0." + std::string(-n, '0') + digits;
    } else {
        // 1.5e-7 has n = -6 and lands here. The exponent is written anew from n - 1 because
        // to_chars pads it to two digits ("e-07").
        text += digits.substr(0, 1);
        if (k > 1) text += '.' + digits.substr(1);
        text += n - 1 >= 0 ? "e+" : "e-";
        text += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(text);
}

QString groupedDigits(qint64 value) {
    // The lowest qint64 has no positive counterpart. Adding one before negating keeps the step in
    // range, and the unsigned 1 restores the magnitude: -1000 goes through 999 to 1000.
    const QString digits = QString::number(value < 0 ? -(value + 1) + 1ULL : qulonglong(value));
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A blank goes in wherever the digits still to come form whole groups: "612480" gets one
        // at i = 3, with three left.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += u' ';
        text += digits[i];
    }
    return value < 0 ? u'-' + text : text;
}

QString fixedDecimals(double value, int decimals) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    decimals = std::max(decimals, 0);
    const double magnitude = std::fabs(value);
    // The exact decimal expansion, so that the digit after the last kept one decides alone:
    // 5 or more rounds away from zero (an exact tie included), less rounds towards it.
    const int precision = std::max(decimals + 1, exactFractionDigits(magnitude));
    // The largest double has 309 digits before the point, so 330 extra characters hold them and
    // the point beside the fraction.
    std::string exact(precision + 330, '\0');
    const auto [end, error] = std::to_chars(exact.data(), exact.data() + exact.size(), magnitude,
                                            std::chars_format::fixed, precision);
    exact.resize(end - exact.data());
    const std::size_t point = exact.find('.');
    // With no decimals the point is dropped as well. The precision is at least decimals + 1, so
    // the deciding digit read next is there: 2.5 keeps "2", sees '5' and becomes "3".
    std::string kept = exact.substr(0, decimals == 0 ? point : point + 1 + decimals);
    if (exact[point + 1 + decimals] >= '5') kept = incrementDecimal(kept);
    return QString::fromLatin1((std::signbit(value) ? "-" : "") + kept);
}

std::optional<double> readReal(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading '+'.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    const QStringView body = text.mid(i);
    if (body == u"NaN") return std::numeric_limits<double>::quiet_NaN();
    if (body == u"Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    // digits ['.' digits] | '.' digits, then an optional exponent
    qsizetype j = 0;
    qsizetype mantissaDigits = 0;
    while (j < body.size() && isDigit(body[j]))
        ++j, ++mantissaDigits;
    if (j < body.size() && body[j] == u'.') {
        ++j;
        while (j < body.size() && isDigit(body[j]))
            ++j, ++mantissaDigits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "."
    // alone does not.
    if (mantissaDigits == 0) return std::nullopt;
    if (j < body.size() && (body[j] == u'e' || body[j] == u'E')) {
        ++j;
        if (j < body.size() && (body[j] == u'+' || body[j] == u'-')) ++j;
        qsizetype exponentDigits = 0;
        while (j < body.size() && isDigit(body[j]))
            ++j, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (j != body.size()) return std::nullopt;

    const std::string latin = body.toLatin1().toStdString();
    double magnitude = 0;
    const auto [end, error] = std::from_chars(latin.data(), latin.data() + latin.size(), magnitude);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: decide by the decimal position of the first
        // significant digit, as a reader that rounds to infinity or zero would.
        const std::size_t firstSignificant = latin.find_first_of("123456789");
        const std::size_t pointAt = std::min(latin.find('.'), latin.find_first_of("eE"));
        const std::size_t ePosition = latin.find_first_of("eE");
        const long long exponent =
            ePosition == std::string::npos ? 0 : std::strtoll(latin.c_str() + ePosition + 1, nullptr, 10);
        // from_chars leaves the value untouched when it is out of range, so the size is judged
        // here. "1e400" gives 1 - 0 + 400 = 401, hence infinity; "0.001e-400" gives 1 - 4 - 400 =
        // -403, hence zero.
        const long long position = static_cast<long long>(std::min(pointAt, latin.size())) -
                                   static_cast<long long>(firstSignificant) + exponent;
        magnitude = position > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != latin.data() + latin.size()) {
        return std::nullopt;
    }
    return negative ? -magnitude : magnitude;
}

std::optional<qint64> readInteger(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int base = 10;
    if (text.mid(i, 2).compare(u"0x", Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    }
    const QStringView digits = text.mid(i);
    // Also refuses a bare sign and a bare "0x".
    if (digits.isEmpty()) return std::nullopt;
    // from_chars would stop quietly at the first odd character, so checking them all here is what
    // makes its end position needless.
    for (QChar c : digits)
        if (base == 16 ? !isHexDigit(c) : !isDigit(c)) return std::nullopt;
    const std::string latin = digits.toLatin1().toStdString();
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(latin.data(), latin.data() + latin.size(), magnitude, base);
    if (error != std::errc()) return std::nullopt;
    constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());
    if (negative) {
        // The negative side reaches one further than the positive. The magnitude
        // 9223372036854775808 is accepted only with a minus and returned as the minimum directly,
        // since it does not fit a qint64 to be negated.
        if (magnitude > maxPositive + 1) return std::nullopt;
        return magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min()
                                            : -static_cast<qint64>(magnitude);
    }
    if (magnitude > maxPositive) return std::nullopt;
    return static_cast<qint64>(magnitude);
}

}  // namespace pavexa
