#include <gtest/gtest.h>

#include "app/core/failure.h"
#include "app/pricing/money.h"

namespace pavexa {
namespace {

// 200 lines at 0.10 and 0.20 add up to exactly 30.00 where doubles drift off it.
TEST(Money, SumsDoNotDrift) {
    Money sum;
    double drifting = 0;
    for (int i = 0; i < 100; ++i) {
        sum += Money::fromReal(0.1);
        sum += Money::fromReal(0.2);
        drifting += 0.1;
        drifting += 0.2;
    }
    EXPECT_EQ(sum.cents(), 3000);
    EXPECT_EQ(sum.text(), "30.00");
    EXPECT_NE(drifting, 30.0);  // the fault this type exists for
}

struct RoundCase {
    qint64 cents;
    qint64 factor;  // basis points, or a quantity scaled by 10^decimals
    int decimals;   // -1: a percentage
    qint64 expected;
};

class MoneyRounding : public testing::TestWithParam<RoundCase> {};

// Products round to the nearest cent with ties away from zero, as a receipt does.
TEST_P(MoneyRounding, NearestCent) {
    const RoundCase& c = GetParam();
    const Money amount = Money::fromCents(c.cents);
    const Money result = c.decimals < 0 ? amount.percent(c.factor) : amount.times(c.factor, c.decimals);
    EXPECT_EQ(result.cents(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyRounding,
    testing::Values(RoundCase{11850, 13000, -1, 15405},                       // 118.50 × 130 %
                    RoundCase{5, 5000, -1, 3},                                // 0.05 × 50 % = 0.025 → 0.03
                    RoundCase{-5, 5000, -1, -3},                              // ties away from zero both ways
                    RoundCase{1, 1300, -1, 0},                                // 0.01 × 13 %
                    RoundCase{99999999999999, 110000, -1, 1099999999999989},  // no wrap at 1000 %
                    RoundCase{1250, 255, 2, 3188},                            // 12.50 × 2.55 = 31.875
                    RoundCase{1250, 3, 0, 3750}, RoundCase{333, 1, 3, 0}));   // 3.33 × 0.001

// Reals become the nearest cent; what cannot be money is refused.
TEST(Money, FromReal) {
    EXPECT_EQ(Money::fromReal(118.5).cents(), 11850);
    EXPECT_EQ(Money::fromReal(0.285).cents(), 29);  // as typed, though stored a hair below
    EXPECT_EQ(Money::fromReal(1.005).cents(), 101);
    EXPECT_EQ(Money::fromReal(1e-9).cents(), 0);
    EXPECT_EQ(Money::fromReal(7).cents(), 700);
    EXPECT_EQ(Money::fromReal(-2.5).cents(), -250);
    EXPECT_THROW(Money::fromReal(std::numeric_limits<double>::infinity()), Failure);
    EXPECT_THROW(Money::fromReal(std::nan("")), Failure);
    EXPECT_THROW(Money::fromReal(2e12), Failure);
}

// Thousands separated, always two decimals, the sign in front.
TEST(Money, Text) {
    EXPECT_EQ(Money::fromCents(0).text(), "0.00");
    EXPECT_EQ(Money::fromCents(5).text(), "0.05");
    EXPECT_EQ(Money::fromCents(100050000000).text(), "1,000,500,000.00");
    EXPECT_EQ(Money::fromCents(-168032).text(), "-1,680.32");
    EXPECT_EQ(Money::fromCents(99999).text(), "999.99");
}

}  // namespace
}  // namespace pavexa
