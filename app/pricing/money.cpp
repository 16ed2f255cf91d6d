#include "app/pricing/money.h"

#include <cmath>

#include "app/core/failure.h"
#include "app/core/number_text.h"

namespace pavexa {

namespace {

// A trillion yuan in cents: beyond any offer, and far inside what a product with a percentage
// in basis points keeps exact in 64 bits.
constexpr qint64 kMaxCents = 100'000'000'000'000;

qint64 powerOfTen(int exponent) {
    qint64 power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// The quotient to the nearest whole number, ties away from zero; the divisor is positive.
qint64 roundedDivide(__int128 dividend, __int128 divisor) {
    const __int128 magnitude = ((dividend < 0 ? -dividend : dividend) + divisor / 2) / divisor;
    return static_cast<qint64>(dividend < 0 ? -magnitude : magnitude);
}

}  // namespace

Money Money::fromReal(double amount) {
    if (!std::isfinite(amount) || std::abs(amount) * 100 > static_cast<double>(kMaxCents))
        throw Failure::badInput(QStringLiteral("金额超出范围"));
    // Rounded on the shortest decimal text, the number as it was typed: 1.005 is stored a hair
    // below and would fall to 1.00 when rounded as a binary product.
    const QString text = plainNumber(std::abs(amount));
    if (text.contains(u'e')) return Money();  // below a millionth
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = (point < 0 ? QString() : text.mid(point + 1)) + QStringLiteral("000");
    qint64 cents = whole.toLongLong() * 100 + fraction.left(2).toLongLong();
    if (fraction[2] >= u'5') ++cents;
    return Money(amount < 0 ? -cents : cents);
}

qint64 roundedQuotient(qint64 numerator, qint64 denominator) {
    return roundedDivide(numerator, denominator);
}

Money Money::percent(qint64 points) const {
    // 128 bits: a large amount times a markup of 1000 % must not wrap.
    return Money(roundedDivide(static_cast<__int128>(cents_) * points, 10000));
}

Money Money::times(qint64 scaled, int decimals) const {
    return Money(roundedDivide(static_cast<__int128>(cents_) * scaled, powerOfTen(decimals)));
}

QString Money::text() const {
    const qint64 magnitude = std::abs(cents_);
    QString whole = QString::number(magnitude / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, u',');
    return (cents_ < 0 ? QStringLiteral("-") : QString()) + whole + u'.' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar(u'0'));
}

qint64 scaledQuantity(double quantity, int decimals) {
    return static_cast<qint64>(std::llround(quantity * static_cast<double>(powerOfTen(decimals))));
}

qint64 basisPoints(double percent) {
    return static_cast<qint64>(std::llround(percent * 100));
}

}  // namespace pavexa
