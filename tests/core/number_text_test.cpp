/*
 * Checks number formatting and parsing against tables of exact values, plus one round trip over
 * random doubles. Each table feeds a parameterized fixture, so every row runs as a separate test
 * named after its value or text. The formatting tables compare whole strings, while the parsing
 * tables hold optionals in which an empty one means the text must be refused. The round trip joins
 * both directions: a double is written by plainNumber and read back by readReal, so a fault in
 * either one can fail it.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <limits>

#include "app/core/number_text.h"
#include "app/drawing/model/model.h"
#include "testing/case_names.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// NaN compares unequal even to itself, so an expected value of NaN needs std::isnan instead of
// EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Shared by the Fmt and PlainNumbers tables. Test names are built from the value alone and
// GoogleTest needs them unique, so a value may stand only once in each table.
struct TextCase {
    double value;
    const char* text;
};

// Names a case by its value, e.g. "0_125".
std::string valueName(const testing::TestParamInfo<TextCase>& info) {
    return test::identifier(info.param.value);
}

class Fmt : public testing::TestWithParam<TextCase> {};

// Rounds the exact value of the double, ties away from zero.
TEST_P(Fmt, Rounds) {
    EXPECT_EQ(fmt(GetParam().value), QString::fromUtf8(GetParam().text)) << GetParam().value;
}

// Two decimals are kept at most and trailing zeros go: 99.999 rounds to 100.00 and is written
// "100", while 0.004 rounds down to plain "0". 0.015625 is 1/64 and held exactly, yet it is no tie
// at two decimals and simply rounds up to 0.02.
INSTANTIATE_TEST_SUITE_P(Cases, Fmt,
                         testing::Values(TextCase{0.125, "0.13"},  // exact tie: away from zero
                                         TextCase{1.005, "1"},     // stored just below 1.005
                                         TextCase{2.675, "2.67"},  // stored just below 2.675
                                         TextCase{7040, "7040"}, TextCase{337.5, "337.5"},
                                         TextCase{0.004, "0"}, TextCase{-0.125, "-0.13"},
                                         TextCase{kNaN, "NaN"}, TextCase{2.0, "2"}, TextCase{3840, "3840"},
                                         TextCase{102.4, "102.4"}, TextCase{9.995, "9.99"},
                                         TextCase{99.999, "100"}, TextCase{0.015625, "0.02"}),
                         valueName);

// One value may appear with several decimal counts, which is why the test name carries both.
struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

class FixedDecimals : public testing::TestWithParam<FixedCase> {};

// Keeps exactly the given number of decimals.
TEST_P(FixedDecimals, Keeps) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(fixedDecimals(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
}

// Zeros stay here, unlike with fmt: 9.96 to one decimal carries over into "10.0". A negative value
// that rounds to zero keeps its sign, so -0.004 gives "-0.00". Infinities are written as words
// whatever the number of decimals.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedDecimals,
    testing::Values(FixedCase{0.25, 1, "0.3"},  // exact tie, where printf would give 0.2
                    FixedCase{0.35, 1, "0.3"},  // the double lies below .35
                    FixedCase{2.5, 0, "3"}, FixedCase{-2.5, 0, "-3"}, FixedCase{93.2416, 1, "93.2"},
                    FixedCase{22.16, 2, "22.16"}, FixedCase{9.96, 1, "10.0"}, FixedCase{0.0005, 3, "0.001"},
                    FixedCase{1e22, 2, "10000000000000000000000.00"}, FixedCase{5e-324, 2, "0.00"},
                    FixedCase{-0.004, 2, "-0.00"}, FixedCase{kInf, 2, "Infinity"},
                    FixedCase{-kInf, 1, "-Infinity"}, FixedCase{0.0625, 3, "0.063"}),
    [](const testing::TestParamInfo<FixedCase>& info) {
        return test::identifier(info.param.value) + "To" + std::to_string(info.param.decimals);
    });

class PlainNumbers : public testing::TestWithParam<TextCase> {};

// Writes the shortest text that reads back as the same double.
TEST_P(PlainNumbers, Shortest) {
    EXPECT_EQ(plainNumber(GetParam().value), QString::fromLatin1(GetParam().text));
}

// Whole numbers get ".0", and negative zero keeps its sign. The layout changes with size: 1e20 is
// still written out in full but 1e21 takes an exponent, and 0.000001 is plain while 1.5e-7 is not.
// 0.1 + 0.2 needs 17 digits, because "0.3" would read back as a different double.
INSTANTIATE_TEST_SUITE_P(Cases, PlainNumbers,
                         testing::Values(TextCase{40, "40.0"}, TextCase{0.9, "0.9"}, TextCase{102.4, "102.4"},
                                         TextCase{0.1 + 0.2, "0.30000000000000004"}, TextCase{-0.0, "-0.0"},
                                         TextCase{-7.25, "-7.25"}, TextCase{123456789012, "123456789012.0"},
                                         TextCase{1e20, "100000000000000000000.0"}, TextCase{1e21, "1e+21"},
                                         TextCase{1.5e300, "1.5e+300"}, TextCase{0.000001, "0.000001"},
                                         TextCase{1.5e-7, "1.5e-7"}, TextCase{5e-324, "5e-324"},
                                         TextCase{kNaN, "NaN"}, TextCase{kInf, "Infinity"},
                                         TextCase{-kInf, "-Infinity"}),
                         valueName);

// The digits of a number text without sign, point, exponent and leading or trailing zeros.
QString significantDigits(const QString& text) {
    // The exponent is cut off first so that its digits are not counted. "1.5e+300" leaves "15",
    // and "100000000000000000000.0" leaves "1", the same as "1e+20". This makes texts of different
    // layout comparable.
    QString digits = text.section(QRegularExpression("[eE]"), 0, 0).remove(QRegularExpression("[-+.]"));
    // Zero loses all its digits here; both loops then stop, since an empty string neither starts
    // nor ends with '0'.
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return digits;
}

// The text reads back as the same double and is the shortest, for random values of every exponent.
TEST(PlainNumber, ReadsBack) {
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 4000; ++i) {
        // Random bit patterns cover every exponent; scaled uniform values cover typical sizes.
        double value = 0;
        if (i % 2 == 0) {
            const quint64 bits = random.generate64();
            // Copies the bits unchanged; an assignment would convert the integer to the nearest
            // double instead.
            std::memcpy(&value, &bits, sizeof value);
            // An exponent field of all ones means NaN or infinity, about one random pattern in
            // 2048. NaN would fail the equality check below.
            if (!std::isfinite(value)) continue;
        } else {
            // The upper bound of bounded() is excluded, so the powers run from -3 to 7 and the
            // values stay below ten million.
            value = random.generateDouble() * std::pow(10.0, random.bounded(-3, 8));
        }
        const QString text = plainNumber(value);
        const std::optional<double> back = readReal(text);
        // Must stop the test here, as the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        // Exact equality is intended, with no tolerance. It treats 0.0 and -0.0 as equal, so the
        // sign of zero is covered only by the table above.
        EXPECT_EQ(*back, value) << text.toStdString();
        // Shortest: the same significant digits as Qt's own shortest form.
        EXPECT_EQ(significantDigits(text),
                  significantDigits(QString::number(value, 'e', QLocale::FloatingPointShortest)))
            << text.toStdString();
    }
}

struct ReadRealCase {
    const char* text;
    std::optional<double> value;
};

class ReadReal : public testing::TestWithParam<ReadRealCase> {};

// Accepts decimal reals and the two words NaN and Infinity, and nothing else.
TEST_P(ReadReal, Reads) {
    const std::optional<double> read = readReal(QString::fromLatin1(GetParam().text));
    const std::optional<double>& expected = GetParam().value;
    // Settles first whether the text is accepted at all, so the dereferences below are reached
    // only when both optionals hold a value.
    ASSERT_EQ(read.has_value(), expected.has_value()) << GetParam().text;
    if (!expected) return;
    if (std::isnan(*expected))
        EXPECT_TRUE(std::isnan(*read));
    else
        EXPECT_EQ(*read, *expected) << GetParam().text;
}

// A digit on either side of the point is enough, but "." alone is refused. Numbers too large for a
// double become infinity and those too small become 0, rather than being refused. The words are
// case-sensitive: "NaN" is read, "nan" is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadReal,
    testing::Values(ReadRealCase{"320", 320}, ReadRealCase{"-1.5e3", -1500}, ReadRealCase{"+.5", 0.5},
                    ReadRealCase{"5.", 5}, ReadRealCase{"2E-2", 0.02}, ReadRealCase{"NaN", kNaN},
                    ReadRealCase{"Infinity", kInf}, ReadRealCase{"-Infinity", -kInf},
                    ReadRealCase{"1e400", kInf}, ReadRealCase{"-1e400", -kInf}, ReadRealCase{"1e-400", 0.0},
                    ReadRealCase{"", std::nullopt}, ReadRealCase{".", std::nullopt},
                    ReadRealCase{"1e", std::nullopt}, ReadRealCase{"abc", std::nullopt},
                    ReadRealCase{" 1", std::nullopt}, ReadRealCase{"1,5", std::nullopt},
                    ReadRealCase{"0x10", std::nullopt}, ReadRealCase{"inf", std::nullopt},
                    ReadRealCase{"nan", std::nullopt}, ReadRealCase{"1.2.3", std::nullopt}),
    [](const testing::TestParamInfo<ReadRealCase>& info) { return test::identifier(info.param.text); });

struct ReadIntegerCase {
    const char* text;
    std::optional<qint64> value;
};

class ReadInteger : public testing::TestWithParam<ReadIntegerCase> {};

// Accepts signed decimal and hexadecimal integers that fit 64 bits.
TEST_P(ReadInteger, Reads) {
    // Comparing the optionals themselves covers both outcomes: two empty ones are equal, and an
    // empty one never equals a number.
    EXPECT_EQ(readInteger(QString::fromLatin1(GetParam().text)), GetParam().value) << GetParam().text;
}

// The sign comes before the hexadecimal prefix, so "+0x1F" is 16 + 15 = 31. The negative range
// reaches one further than the positive: 9223372036854775808 is accepted only with a minus, so the
// sign has to count in the range check.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadInteger,
    testing::Values(ReadIntegerCase{"22", 22}, ReadIntegerCase{"-7", -7}, ReadIntegerCase{"+0x1F", 31},
                    ReadIntegerCase{"-0X10", -16}, ReadIntegerCase{"9223372036854775807", INT64_MAX},
                    ReadIntegerCase{"-9223372036854775808", INT64_MIN},
                    ReadIntegerCase{"9223372036854775808", std::nullopt}, ReadIntegerCase{"0x", std::nullopt},
                    ReadIntegerCase{"1.0", std::nullopt}, ReadIntegerCase{"", std::nullopt},
                    ReadIntegerCase{"-", std::nullopt}, ReadIntegerCase{"12a", std::nullopt}),
    [](const testing::TestParamInfo<ReadIntegerCase>& info) { return test::identifier(info.param.text); });

}  // namespace
}  // namespace pavexa
