#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>

namespace pavexa {

// An amount of money in whole cents. Prices are summed, marked up and taxed here in integers, so
// 200 lines of 0.10 add up to exactly 20.00, as a buyer adds them on paper.
class Money {
  public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // The nearest cent to a price typed or read as a real (118.5 → 11850), ties away from zero.
    // Throws Failure::badInput for a value that is not finite or beyond a trillion.
    static Money fromReal(double amount);

    constexpr qint64 cents() const { return cents_; }
    constexpr bool isZero() const { return cents_ == 0; }
    double toReal() const { return static_cast<double>(cents_) / 100; }

    // The amount times a percentage given in hundredths of a percent (13 % = 1300), to the
    // nearest cent with ties away from zero.
    Money percent(qint64 basisPoints) const;
    // The amount times a quantity given as `scaled` / 10^decimals (2.55 kg = 255, 2), to the
    // nearest cent with ties away from zero.
    Money times(qint64 scaled, int decimals) const;

    // "1,680.32": thousands separated by commas, two decimals.
    QString text() const;

    constexpr Money operator+(Money other) const { return Money(cents_ + other.cents_); }
    constexpr Money operator-(Money other) const { return Money(cents_ - other.cents_); }
    constexpr Money& operator+=(Money other) {
        cents_ += other.cents_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

  private:
    constexpr explicit Money(qint64 cents) : cents_(cents) {}

    qint64 cents_ = 0;
};

// A percentage read as a real (12.5) in hundredths of a percent (1250), to the nearest.
qint64 basisPoints(double percent);

// A quantity in units of 10^-decimals (2.554 kg at 2 decimals = 255), to the nearest: the
// quantity a document shows is the one it multiplies.
qint64 scaledQuantity(double quantity, int decimals);

// `numerator` / `denominator` to the nearest whole number, ties away from zero; the denominator
// is positive.
qint64 roundedQuotient(qint64 numerator, qint64 denominator);

}  // namespace pavexa
