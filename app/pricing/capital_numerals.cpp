/*
 * Spells an amount of money in financial capitals: yuanText writes the whole yuan digit by digit
 * in sections of four, and capitalNumerals adds the currency words, jiao and fen around it. A zero
 * is held back until a digit follows, so a run collapses to one 零 and trailing zeros vanish.
 */
#include "app/pricing/capital_numerals.h"

#include "app/core/failure.h"

namespace pavexa {

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString kPlaces = QStringLiteral("仟佰拾");  // of the digits of a section, highest first
const QString kSections[] = {QString(), QStringLiteral("万"), QStringLiteral("亿")};
// Keeps yuan to 12 digits, so place / 4 is at most 11 / 4 = 2, the last entry of kSections.
constexpr qint64 kLimitYuan = 1'000'000'000'000;

QString yuanText(qint64 yuan) {
    const QString digits = QString::number(yuan);
    QString text;
    bool zeroPending = false;  // zeros since the last written digit
    bool sectionWritten = false;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const auto place = static_cast<int>(digits.size() - 1 - i);  // 0 for the units
        const int digit = digits[i].digitValue();
        if (digit == 0) {
            zeroPending = !text.isEmpty();
        } else {
            if (zeroPending) text += u'零';
            zeroPending = false;
            sectionWritten = true;
            text += kDigits[digit];
            if (place % 4 != 0) text += kPlaces[3 - place % 4];
        }
        // A section of four zeros writes no 万: 100000000 reads 壹亿 alone.
        if (place % 4 == 0 && place > 0 && sectionWritten) {
            text += kSections[place / 4];
            // A section that starts with its thousands digit needs no 零 after the 万 or 亿.
            zeroPending = false;
            sectionWritten = false;
        }
    }
    return text;
}

}  // namespace

QString capitalNumerals(Money amount) {
    const qint64 cents = amount.cents();
    if (cents < 0 || cents / 100 >= kLimitYuan)
        throw Failure::badInput(QStringLiteral("金额超出大写范围：%1").arg(amount.text()));
    const qint64 yuan = cents / 100;
    const int jiao = static_cast<int>(cents / 10 % 10);
    const int fen = static_cast<int>(cents % 10);
    QString text = QStringLiteral("人民币");
    if (yuan > 0) {
        text += yuanText(yuan) + u'元';
        if (jiao == 0 && fen == 0) return text + u'整';
        // With no jiao the 零 comes from the later branch instead, so 20.05 gets just one: 贰拾元零伍分.
        if (yuan % 10 == 0 && jiao != 0) text += u'零';
    } else if (jiao == 0 && fen == 0) {
        return text + QStringLiteral("零元整");
    }
    if (jiao != 0) {
        text += kDigits[jiao] + QStringLiteral("角");
        if (fen == 0) return text + u'整';
    } else if (yuan > 0) {
        text += u'零';
    }
    // fen is above zero here, as every case without it has returned.
    return text + kDigits[fen] + QStringLiteral("分");
}

}  // namespace pavexa
