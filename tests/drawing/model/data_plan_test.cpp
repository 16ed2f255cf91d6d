/*
 * Plans the cabling of LED screens and checks the result against hand-worked numbers. Each test
 * starts from a default parameter set, changes a few fields through a lambda, and either builds a
 * model for computeDataPlan or modulePixels, or hands the raw parameters to the validators. The
 * Plan cases fix cards, ports and sending cards where the rounding and the greedy filling of ports
 * tip over; PlanRefused expects a Failure for sizes that pass validation but cannot be wired.
 * DataInputs covers the range checks that run before a plan is ever made, including which message
 * wins when several inputs are wrong.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "app/drawing/model/data_inputs.h"
#include "app/drawing/model/data_plan.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

using test::modelWith;

// A NaN compares false with every number, so a range check written as "too low or too high" would
// let it through. The cases using it hold the validators to refusing it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A custom module of 125 x 125 px (250 mm at a 2 mm pitch) on cards of one module each, and a
// port that carries exactly two of them: 36 Mbit/s / 48 Hz / 24 bit = 31 250 px.
void twoCardsPerPort(DrawParams& p) {
    // Four cards in a single column, each 125 * 125 = 15 625 px, so the filling of ports can be
    // followed without partial cards. Case lambdas may call this first and then override single
    // fields.
    p.preset = kCustomPreset;
    p.pxW = 125;
    p.pxH = 125;
    p.mw = 250;
    p.mh = 250;
    p.cols = 1;
    p.rows = 4;
    p.cardPxW = 125;
    p.cardPxH = 125;
    p.portMbps = 36;
    p.frameRate = 48;
}

// One parameter change and the plan it must give. The module's pixels are as mounted, so portrait
// swaps them; the block is how many whole modules a card takes each way. Capacity is in pixels per
// port, rounded down, and the last two fields count cards on the first and the last port.
struct PlanCase {
    const char* name;
    std::function<void(DrawParams&)> change;
    qint64 moduleAcross, moduleDown;
    int blockColumns, blockRows;
    int cards, ports, senders;
    qint64 capacity;
    int firstPortCards, lastPortCards;
};

class Plan : public testing::TestWithParam<PlanCase> {};

// Cards, chains and sending cards at the edges of the formulas.
TEST_P(Plan, Counts) {
    const PlanCase& c = GetParam();
    const DataPlan plan = computeDataPlan(modelWith(c.change));
    EXPECT_EQ(plan.module.across, c.moduleAcross);
    EXPECT_EQ(plan.module.down, c.moduleDown);
    EXPECT_EQ(plan.blockColumns, c.blockColumns);
    EXPECT_EQ(plan.blockRows, c.blockRows);
    EXPECT_EQ(plan.cards.size(), c.cards);
    EXPECT_EQ(plan.ports.size(), c.ports);
    EXPECT_EQ(plan.senders, c.senders);
    EXPECT_EQ(plan.portCapacity, c.capacity);
    // first() and last() need at least one port, which every case here yields, since even a single
    // module takes a card and a port.
    EXPECT_EQ(plan.ports.first().cards.size(), c.firstPortCards);
    EXPECT_EQ(plan.ports.last().cards.size(), c.lastPortCards);
    // Every card is on exactly one port, in cabling order, and no port is overloaded.
    int next = 0;
    // The counter runs on across ports instead of restarting, so a card that is skipped, repeated
    // or out of order breaks the comparison at once. Ports hold zero-based indexes into
    // plan.cards, whereas a card's own number starts at 1.
    for (const DataPort& port : plan.ports) {
        qint64 pixels = 0;
        for (int card : port.cards) {
            EXPECT_EQ(card, next++);
            pixels += plan.cards[card].pixels;
        }
        EXPECT_EQ(port.pixels, pixels);
        EXPECT_LE(port.pixels, plan.portCapacity);
    }
    // Catches cards left over after the last port, which the loop above would not notice.
    EXPECT_EQ(next, plan.cards.size());
}

// Defaults traced: a full card is 516 x 430 = 221 880 px and a bottom card, four modules high, 177
// 504. Port 1 takes two cards, 443 760 px, as a third would make 665 640. Port 2 takes the next
// two and the bottom one, 621 264. Seven full columns thus need 14 ports, and the last column, one
// module wide, adds one of 355 008 px: 15 ports, and 15 / 4 rounded up is 4 sending cards.
INSTANTIATE_TEST_SUITE_P(
    Cases, Plan,
    testing::Values(
        // 172 x 86 px modules: 3 x 5 per card, 8 x 5 cards; the defaults' capacity is 650 000.
        PlanCase{"Defaults", [](DrawParams&) {}, 172, 86, 3, 5, 40, 15, 4, 650000, 2, 5},
        PlanCase{"OneModule", [](DrawParams& p) { p.cols = p.rows = 1; }, 172, 86, 3, 5, 1, 1, 1, 650000, 1,
                 1},
        // 66 full card columns of 20 ports each; the narrow last column's first card still fits
        // on the port before it.
        PlanCase{"Largest", [](DrawParams& p) { p.cols = p.rows = 200; }, 172, 86, 3, 5, 2680, 1330, 333,
                 650000, 2, 3},
        PlanCase{"Portrait", [](DrawParams& p) { p.portrait = true; }, 86, 172, 7, 2, 48, 13, 4, 650000, 3,
                 12},
        PlanCase{"TenBits", [](DrawParams& p) { p.bitDepth = 10; }, 172, 86, 3, 5, 40, 19, 5, 520000, 2, 1},
        PlanCase{"TwelveBits", [](DrawParams& p) { p.bitDepth = 12; }, 172, 86, 3, 5, 40, 29, 8, 433333, 1,
                 5},
        // 64 px modules fill a 640 px card exactly; one pixel less takes a module off.
        PlanCase{"CardFilled", [](DrawParams& p) { p.preset = "6"; }, 64, 64, 10, 7, 12, 4, 1, 650000, 2, 5},
        PlanCase{"CardPixelShort",
                 [](DrawParams& p) {
                     // 639 / 64 is 9.98, so only 9 modules fit across. The last port then reaches
                     // 602 112 px with four cards, and the final card of 49 152 would make 651
                     // 264, just over 650 000. It moves to a fifth port, which in turn calls for a
                     // second sending card.
                     p.preset = "6";
                     p.cardPxW = 639;
                 },
                 64, 64, 9, 7, 12, 5, 2, 650000, 2, 1},
        PlanCase{"ChainAtCapacity", twoCardsPerPort, 125, 125, 1, 1, 4, 2, 1, 31250, 2, 2},
        PlanCase{"ChainPixelOver",
                 [](DrawParams& p) {
                     // The override must follow the helper, which sets the rate itself. 35.99
                     // Mbit/s / 48 Hz / 24 bit gives 31 241 px, nine short of two cards, so each
                     // card gets a port of its own.
                     twoCardsPerPort(p);
                     p.portMbps = 35.99;
                 },
                 125, 125, 1, 1, 4, 4, 1, 31241, 1, 1}),
    test::ByName());

// Cards are numbered down the first card column, up the next; edge cards count their own pixels.
TEST(DataPlan, Serpentine) {
    const DataPlan plan = computeDataPlan(modelWith([](DrawParams& p) {
        p.cols = 4;
        p.rows = 7;  // cards of 3 x 5 modules: 2 x 2 cards, the right and bottom ones partial
    }));
    // Stops here on a wrong count, because the lines below index four cards directly.
    ASSERT_EQ(plan.cards.size(), 4);
    // Origins are the column and row of a card's first module, not card positions. The second
    // column is entered at the bottom, so card 3 sits at row 5 beside card 2, and card 4 returns
    // to the top.
    const QList<std::pair<int, int>> origins = {{0, 0}, {0, 5}, {3, 5}, {3, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plan.cards[i].number, i + 1);
        EXPECT_EQ(std::make_pair(plan.cards[i].column, plan.cards[i].row), origins[i]) << i;
    }
    // Factors read modules across * module width * modules down * module height. The right column
    // is 4 - 3 = 1 module wide and the bottom row 7 - 5 = 2 modules high.
    EXPECT_EQ(plan.cards[0].pixels, 3 * 172 * 5 * 86);
    EXPECT_EQ(plan.cards[1].pixels, 3 * 172 * 2 * 86);
    EXPECT_EQ(plan.cards[2].pixels, 1 * 172 * 2 * 86);
    EXPECT_EQ(plan.cards[3].pixels, 1 * 172 * 5 * 86);
    EXPECT_EQ(plan.screenPxW, 688);
    EXPECT_EQ(plan.screenPxH, 602);
}

// A custom module's pixels are its own, turned with it when mounted vertically.
TEST(DataPlan, CustomPixels) {
    // Unequal sides make the swap visible: 83 x 40 px mounted vertically must come out as 40
    // across and 83 down.
    const ModulePixels pixels = modulePixels(modelWith([](DrawParams& p) {
        p.preset = kCustomPreset;
        p.pxW = 83;
        p.pxH = 40;
        p.portrait = true;
    }));
    EXPECT_EQ(pixels.across, 40);
    EXPECT_EQ(pixels.down, 83);
}

// One change that makes the plan impossible, with the full text expected. The texts repeat the
// computed sizes, so they also check the numbers behind the refusal.
struct RefusalCase {
    const char* name;
    std::function<void(DrawParams&)> change;
    QString message;
};

class PlanRefused : public testing::TestWithParam<RefusalCase> {};

// A plan that cannot be cabled names the sizes that clash.
TEST_P(PlanRefused, Message) {
    // Built outside the try block, so a Failure from building the model is not mistaken for the
    // planner's refusal.
    const DrawModel model = modelWith(GetParam().change);
    try {
        computeDataPlan(model);
        // Reached only when no exception was thrown; without it a plan that is wrongly accepted
        // would pass the test.
        ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanRefused,
    testing::Values(RefusalCase{"ModuleWiderThanCard",
                                [](DrawParams& p) {
                                    // The module is 640 px wide and the card 639, so not even one
                                    // fits across, although its height of 360 is well within 480.
                                    p.preset = "9";
                                    p.cardPxW = 639;
                                },
                                QStringLiteral("单个模组 640×360 px 超过接收卡带载面积 639×480 px。")},
                    RefusalCase{"ModuleTallerThanCard", [](DrawParams& p) { p.cardPxH = 85; },
                                QStringLiteral("单个模组 172×86 px 超过接收卡带载面积 640×85 px。")},
                    // 3 x 5 modules of 172 x 86 px are 221 880 px; 100 Mbit/s carries 69 444.
                    RefusalCase{"CardOverPort", [](DrawParams& p) { p.portMbps = 100; },
                                QStringLiteral("单张接收卡带载 221880 px，超过单网口容量 69444 px。")}),
    test::ByName());

struct InputCase {
    const char* name;
    std::function<void(DrawParams&)> change;
    QString message;  // empty: accepted
};

class DataInputs : public testing::TestWithParam<InputCase> {};

// Each data and mains input is range-checked after the structure, and the model refuses it.
TEST_P(DataInputs, Check) {
    // The untouched parameters are valid, as the Defaults case shows, so a refusal comes from the
    // case's own change. Asking both functions shows that the full validation passes on the data
    // check's message unaltered.
    DrawParams params;
    GetParam().change(params);
    EXPECT_EQ(validateDataInputs(params), GetParam().message);
    EXPECT_EQ(validate(params), GetParam().message);
}

const QString kCard = QStringLiteral("接收卡带载宽高应为 16–4096 的整数。");
const QString kRate = QStringLiteral("网口带宽须大于 0，且不超过 10000Mbps。");
const QString kFrame = QStringLiteral("帧率应为 24–240Hz。");
const QString kDepth = QStringLiteral("灰度位深应为 8、10 或 12 位。");
const QString kSenders = QStringLiteral("每台发送卡网口数应为 1–64 的整数。");
const QString kMains = QStringLiteral("市电电压应为 100–480V。");
const QString kBreaker = QStringLiteral("空开额定电流须大于 0，且不超过 250A。");
const QString kDerate = QStringLiteral("回路负载上限须大于 0，且不超过 100%。");
const QString kPhases = QStringLiteral("市电相数应为 1 或 3。");
const QString kEfficiency = QStringLiteral("电源效率应为 50–100%。");
const QString kPowerFactor = QStringLiteral("功率因数应为 0.5–1。");
const QString kAverage = QStringLiteral("平均功耗比例应为 0–100%。");
const QString kHours = QStringLiteral("每日使用时长应为 0–24 小时。");

// Limits are probed at the bound and just beyond it, for example an efficiency of 50 accepted and
// 49.9 refused. Test names cannot hold a decimal point, so some are rounded: Frame23 uses 23.9,
// Derate101 uses 100.5 and Efficiency101 uses 100.1.
INSTANTIATE_TEST_SUITE_P(
    Bounds, DataInputs,
    testing::Values(InputCase{"Defaults", [](DrawParams&) {}, {}},
                    InputCase{"CardLowest", [](DrawParams& p) { p.cardPxW = p.cardPxH = 16; }, {}},
                    InputCase{"CardWide15", [](DrawParams& p) { p.cardPxW = 15; }, kCard},
                    InputCase{"CardHigh4097", [](DrawParams& p) { p.cardPxH = 4097; }, kCard},
                    InputCase{"CardUnread", [](DrawParams& p) { p.cardPxW = -999999; }, kCard},
                    InputCase{"RateZero", [](DrawParams& p) { p.portMbps = 0; }, kRate},
                    InputCase{"RateNaN", [](DrawParams& p) { p.portMbps = kNaN; }, kRate},
                    InputCase{"Rate10000", [](DrawParams& p) { p.portMbps = 10000; }, {}},
                    InputCase{"Frame23", [](DrawParams& p) { p.frameRate = 23.9; }, kFrame},
                    InputCase{"Frame240", [](DrawParams& p) { p.frameRate = 240; }, {}},
                    InputCase{"Frame241", [](DrawParams& p) { p.frameRate = 241; }, kFrame},
                    InputCase{"Depth12", [](DrawParams& p) { p.bitDepth = 12; }, {}},
                    InputCase{"Depth9", [](DrawParams& p) { p.bitDepth = 9; }, kDepth},
                    InputCase{"Senders0", [](DrawParams& p) { p.portsPerSender = 0; }, kSenders},
                    InputCase{"Senders65", [](DrawParams& p) { p.portsPerSender = 65; }, kSenders},
                    InputCase{"Mains99", [](DrawParams& p) { p.mainsVoltage = 99; }, kMains},
                    InputCase{"Mains480", [](DrawParams& p) { p.mainsVoltage = 480; }, {}},
                    InputCase{"BreakerZero", [](DrawParams& p) { p.breakerAmps = 0; }, kBreaker},
                    InputCase{"BreakerInf",
                              [](DrawParams& p) { p.breakerAmps = std::numeric_limits<double>::infinity(); },
                              kBreaker},
                    InputCase{"DerateZero", [](DrawParams& p) { p.derate = 0; }, kDerate},
                    InputCase{"Derate101", [](DrawParams& p) { p.derate = 100.5; }, kDerate},
                    InputCase{"Phases2", [](DrawParams& p) { p.phases = 2; }, kPhases},
                    InputCase{"Phases1", [](DrawParams& p) { p.phases = 1; }, {}},
                    InputCase{"Efficiency50", [](DrawParams& p) { p.psuEfficiency = 50; }, {}},
                    InputCase{"Efficiency49", [](DrawParams& p) { p.psuEfficiency = 49.9; }, kEfficiency},
                    InputCase{"Efficiency100", [](DrawParams& p) { p.psuEfficiency = 100; }, {}},
                    InputCase{"Efficiency101", [](DrawParams& p) { p.psuEfficiency = 100.1; }, kEfficiency},
                    InputCase{"EfficiencyNaN", [](DrawParams& p) { p.psuEfficiency = kNaN; }, kEfficiency},
                    InputCase{"FactorHalf", [](DrawParams& p) { p.powerFactor = 0.5; }, {}},
                    InputCase{"FactorLow", [](DrawParams& p) { p.powerFactor = 0.49; }, kPowerFactor},
                    InputCase{"FactorOne", [](DrawParams& p) { p.powerFactor = 1; }, {}},
                    InputCase{"FactorHigh", [](DrawParams& p) { p.powerFactor = 1.01; }, kPowerFactor},
                    InputCase{"AverageZero", [](DrawParams& p) { p.averagePercent = 0; }, {}},
                    InputCase{"Average101", [](DrawParams& p) { p.averagePercent = 101; }, kAverage},
                    InputCase{"Hours25", [](DrawParams& p) { p.hoursPerDay = 25; }, kHours},
                    InputCase{"HoursNaN", [](DrawParams& p) { p.hoursPerDay = kNaN; }, kHours},
                    // In the order of the form: the card before the mains.
                    InputCase{"CardFirst",
                              [](DrawParams& p) {
                                  // Both values are invalid and the later one in the form is set
                                  // first, so the expected message depends on the order of the
                                  // checks, not of the assignments.
                                  p.phases = 2;
                                  p.cardPxW = 0;
                              },
                              kCard}),
    test::ByName());

// The structure's own checks come first, and an embedded screen still checks the data inputs.
TEST(DataInputs, AfterStructure) {
    // The wrong phase count stays in place throughout. At first the zero columns hide it; once
    // they are repaired, its message must come up even though the gap has changed as well.
    DrawParams p;
    p.phases = 2;
    p.cols = 0;
    EXPECT_EQ(validate(p), QStringLiteral("行数、列数和横管数应为 1–200 的整数。"));
    p.cols = 22;
    p.gap = 20;
    EXPECT_EQ(validate(p), kPhases);
}

}  // namespace
}  // namespace pavexa
