#include <gtest/gtest.h>

#include "app/core/failure.h"
#include "app/pricing/capital_numerals.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// Reads capital numerals back to cents the way a bank clerk checks them, by place words rather
// than by digit positions: a digit waits for its place (拾 佰 仟), a section word (万 亿) scales
// what came before it, 元 角 分 close the parts; 零 and 整 carry no value. -1 for a text that
// breaks these rules.
qint64 readCapitals(QString text) {
    if (!text.startsWith(u"人民币")) return -1;
    text.remove(0, 3);
    const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    qint64 total = 0;    // whole yuan of finished 亿 and 万 sections
    qint64 section = 0;  // the section being read
    qint64 digit = -1;   // a digit waiting for its place word
    qint64 yuan = -1;
    qint64 cents = 0;
    for (const QChar c : text) {
        const qsizetype value = digits.indexOf(c);
        if (value > 0) {
            if (digit >= 0) return -1;  // two digits without a place between
            digit = value;
        } else if (c == u'零' || c == u'整') {
            continue;
        } else if (c == u'拾' || c == u'佰' || c == u'仟') {
            if (digit < 0) return -1;  // the leading ten must read 壹拾
            section += digit * (c == u'拾' ? 10 : c == u'佰' ? 100 : 1000);
            digit = -1;
        } else if (c == u'万' || c == u'亿') {
            section += std::max<qint64>(digit, 0);
            digit = -1;
            total = c == u'亿' ? (total + section) * 100000000 : total + section * 10000;
            section = 0;
        } else if (c == u'元') {
            yuan = total + section + std::max<qint64>(digit, 0);
            total = section = 0;
            digit = -1;
        } else if (c == u'角' || c == u'分') {
            if (digit < 0) return -1;
            cents += digit * (c == u'角' ? 10 : 1);
            digit = -1;
        } else {
            return -1;
        }
    }
    if (digit >= 0 || section != 0 || total != 0) return -1;
    return std::max<qint64>(yuan, 0) * 100 + cents;
}

struct CapitalCase {
    qint64 cents;
    const char* text;
};

class Capitals : public testing::TestWithParam<CapitalCase> {};

// Each amount reads as the bank rules write it, and the independent reader gets the cents back.
TEST_P(Capitals, WrittenAndReadBack) {
    const QString text = capitalNumerals(Money::fromCents(GetParam().cents));
    EXPECT_EQ(text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(readCapitals(text), GetParam().cents) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, Capitals,
    testing::Values(CapitalCase{168032, "人民币壹仟陆佰捌拾元零叁角贰分"},  // zero yuan digit, jiao follows
                    CapitalCase{10700053, "人民币壹拾万柒仟元零伍角叁分"},  // zero 万 digit, then thousands
                    CapitalCase{10050000000, "人民币壹亿零伍拾万元整"},     // zeros spanning a section
                    CapitalCase{300508, "人民币叁仟零伍元零捌分"},          // inner zeros and zero jiao
                    CapitalCase{1000, "人民币壹拾元整"},                    // a leading ten
                    CapitalCase{50, "人民币伍角整"},                        // no yuan, ends at 角
                    CapitalCase{100000000001, "人民币壹拾亿元零壹分"},      // only fen after 亿
                    CapitalCase{0, "人民币零元整"}, CapitalCase{5, "人民币伍分"},
                    CapitalCase{101000, "人民币壹仟零壹拾元整"},
                    CapitalCase{100000500, "人民币壹佰万零伍元整"},
                    CapitalCase{10000000500, "人民币壹亿零伍元整"},  // a whole zero 万 section
                    CapitalCase{20000300000, "人民币贰亿零叁仟元整"},
                    CapitalCase{123456789012, "人民币壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元零壹角贰分"},
                    CapitalCase{99999999999999,
                                "人民币玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
                    CapitalCase{1110, "人民币壹拾壹元壹角整"},  // no 零 without a zero yuan digit
                    CapitalCase{2030, "人民币贰拾元零叁角整"}));

// Every amount up to 100 000.00 by steps that touch each digit reads back to itself.
TEST(Capitals, SweepReadsBack) {
    for (qint64 cents = 0; cents <= 10000000; cents += 997) {
        const QString text = capitalNumerals(Money::fromCents(cents));
        ASSERT_EQ(readCapitals(text), cents) << text.toStdString();
        ASSERT_FALSE(text.contains(QStringLiteral("零零"))) << text.toStdString();
    }
}

// Amounts the capitals cannot carry are refused, not written wrong.
TEST(Capitals, Refused) {
    EXPECT_THROW(capitalNumerals(Money::fromCents(-1)), Failure);
    EXPECT_THROW(capitalNumerals(Money::fromCents(100000000000000)), Failure);
}

}  // namespace
}  // namespace pavexa
