#include <gtest/gtest.h>

#include <functional>

#include "app/drawing/model/mains_plan.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

using test::modelWith;

// Supplies that lose nothing: the mains carry exactly the modules' power.
std::function<void(DrawParams&)> lossless(std::function<void(DrawParams&)> change) {
    return [change](DrawParams& p) {
        p.psuEfficiency = 100;
        p.powerFactor = 1;
        change(p);
    };
}

// The apparent power of one 15 W module at the default 88 % and 0.95.
const double kModuleVa = 15 / 0.88 / 0.95;

MainsPlan mainsWith(const std::function<void(DrawParams&)>& change, PowerInfo* power = nullptr) {
    const DrawModel model = modelWith(change);
    const PowerInfo supplies = computePower(model);
    if (power) *power = supplies;
    return computeMainsPlan(model, supplies);
}

// 230 V on a 16 A breaker at 80 % carries 2944 W.
TEST(MainsPlan, CircuitLimit) {
    EXPECT_DOUBLE_EQ(mainsWith([](DrawParams& p) { p.mainsVoltage = 230; }).circuitWatts, 2944);
}

struct PhaseCase {
    const char* name;
    std::function<void(DrawParams&)> change;
    QList<int> suppliesPerCircuit;
    QList<int> phaseOfCircuit;
    QList<double> phaseWatts;
    double totalAmps;
    double moduleVa = 15;  // what one module's share of a supply draws from the mains
};

class Phases : public testing::TestWithParam<PhaseCase> {};

// Supplies fill circuits in group order; circuits go to the phases in turn. The defaults have
// 88 supplies of 6 x 15 W; a 220 V, 16 A, 80 % circuit (2816 W) takes 31 of them.
TEST_P(Phases, Loads) {
    const PhaseCase& c = GetParam();
    PowerInfo power;
    const MainsPlan plan = mainsWith(c.change, &power);
    QList<int> supplies, phases;
    int next = 0;
    for (const MainsCircuit& circuit : plan.circuits) {
        supplies.append(static_cast<int>(circuit.supplies.size()));
        phases.append(circuit.phase);
        EXPECT_LE(circuit.watts, plan.circuitWatts);
        double watts = 0;
        for (int supply : circuit.supplies) {
            EXPECT_EQ(supply, next++);
            watts += power.groups[supply].size() * c.moduleVa;
        }
        EXPECT_NEAR(circuit.watts, watts, 1e-9);
    }
    EXPECT_EQ(next, power.groups.size());
    EXPECT_EQ(supplies, c.suppliesPerCircuit);
    EXPECT_EQ(phases, c.phaseOfCircuit);
    ASSERT_EQ(plan.phases.size(), c.phaseWatts.size());
    double low = 1e9, high = 0;
    for (qsizetype i = 0; i < plan.phases.size(); ++i) {
        EXPECT_NEAR(plan.phases[i].watts, c.phaseWatts[i], 1e-9) << i;
        EXPECT_NEAR(plan.phases[i].amps, c.phaseWatts[i] / 220, 1e-9) << i;
        EXPECT_EQ(plan.phases[i].circuits, c.phaseOfCircuit.count(static_cast<int>(i) + 1)) << i;
        low = std::min(low, c.phaseWatts[i] / 220);
        high = std::max(high, c.phaseWatts[i] / 220);
    }
    EXPECT_NEAR(plan.imbalanceAmps, high - low, 1e-9);
    EXPECT_NEAR(plan.totalAmps, c.totalAmps, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Phases,
    testing::Values(
        PhaseCase{
            "ThreePhase", lossless([](DrawParams&) {}), {31, 31, 26}, {1, 2, 3}, {2790, 2790, 2340}, 12},
        PhaseCase{"SinglePhase",
                  lossless([](DrawParams& p) { p.phases = 1; }),
                  {31, 31, 26},
                  {1, 1, 1},
                  {7920},
                  36},
        // 1760 W circuits take 19 supplies; the fifth, a remainder of 12, goes to L2.
        PhaseCase{"ThreePhaseRemainder",
                  lossless([](DrawParams& p) { p.breakerAmps = 10; }),
                  {19, 19, 19, 19, 12},
                  {1, 2, 3, 1, 2},
                  {3420, 2790, 1710},
                  12},
        PhaseCase{"OneModule",
                  lossless([](DrawParams& p) { p.cols = p.rows = 1; }),
                  {1},
                  {1},
                  {15, 0, 0},
                  15.0 / 3 / 220},
        // At 88 % and 0.95 a 90 W supply draws 107.66 VA: 26 to a 2816 VA circuit, the fourth on L1.
        PhaseCase{"Losses",
                  [](DrawParams&) {},
                  {26, 26, 26, 10},
                  {1, 2, 3, 1},
                  {216 * kModuleVa, 156 * kModuleVa, 156 * kModuleVa},
                  528 * kModuleVa / 3 / 220,
                  kModuleVa},
        // Half efficiency and power factor: each supply draws four times its modules' power.
        PhaseCase{"LowestLimits",
                  [](DrawParams& p) {
                      p.psuEfficiency = 50;
                      p.powerFactor = 0.5;
                  },
                  {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 4},
                  {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1},
                  {4 * 42 * 60 + 24 * 60, 4 * 42 * 60, 4 * 42 * 60},
                  528 * 60.0 / 3 / 220,
                  60}),
    test::ByName());

// The 7 x 7 m screen of 18 W modules: 162 supplies of 108 W fill 7 circuits at the modules' power,
// but draw 129.19 VA each from the mains, 21 to a circuit, and so need 8.
TEST(MainsPlan, SevenBySevenMetres) {
    const auto screen = [](DrawParams& p) {
        p.cols = 22;
        p.rows = 44;
        p.moduleWatts = 18;
    };
    PowerInfo power;
    EXPECT_EQ(mainsWith(lossless(screen), &power).circuits.size(), 7);
    EXPECT_EQ(power.groups.size(), 162);
    const MainsPlan plan = mainsWith(screen);
    EXPECT_EQ(plan.circuits.size(), 8);
    EXPECT_EQ(plan.circuits.first().supplies.size(), 21);
}

// Efficiency 100 % and power factor 1 give the figures of the modules' power to the bit.
TEST(MainsPlan, LosslessIsModulePower) {
    const DrawModel model = modelWith(lossless([](DrawParams&) {}));
    EXPECT_EQ(mainsWatts(model.params, 7920), 7920);
    EXPECT_EQ(mainsVoltAmperes(model.params, 90), 90);
}

// A supply that alone is more than a circuit carries cannot be placed.
TEST(MainsPlan, SupplyOverCircuit) {
    try {
        mainsWith([](DrawParams& p) {
            p.mainsVoltage = 100;
            p.breakerAmps = 1;
        });
        ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("单台电源负载 107.66VA 超过单个市电回路容量 80VA。"));
    }
}

struct EnergyCase {
    const char* name;
    std::function<void(DrawParams&)> change;
    EnergyFigures energy;
};

class Energy : public testing::TestWithParam<EnergyCase> {};

// Average power, heat (3.412 BTU/h per W) and the energy of a day.
TEST_P(Energy, Figures) {
    const EnergyFigures e = computeEnergy(modelWith(GetParam().change));
    const EnergyFigures& x = GetParam().energy;
    EXPECT_DOUBLE_EQ(e.maxWatts, x.maxWatts);
    EXPECT_DOUBLE_EQ(e.averageWatts, x.averageWatts);
    EXPECT_DOUBLE_EQ(e.maxBtuPerHour, x.maxBtuPerHour);
    EXPECT_DOUBLE_EQ(e.averageBtuPerHour, x.averageBtuPerHour);
    EXPECT_DOUBLE_EQ(e.kwhPerDay, x.kwhPerDay);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Energy,
    testing::Values(
        EnergyCase{"Lossless", lossless([](DrawParams&) {}), {7920, 2772, 27023.04, 9458.064, 33.264}},
        EnergyCase{"Largest",
                   lossless([](DrawParams& p) {
                       p.cols = p.rows = 200;
                       p.averagePercent = 100;
                       p.hoursPerDay = 24;
                   }),
                   {600000, 600000, 2047200, 2047200, 14400}},
        EnergyCase{"Off",
                   lossless([](DrawParams& p) {
                       p.averagePercent = 0;
                       p.hoursPerDay = 0;
                   }),
                   {7920, 0, 27023.04, 0, 0}},
        // 88 %: the mains give 7920 / 0.88 W; the power factor moves no real power.
        EnergyCase{"Defaults", [](DrawParams&) {}, {9000, 3150, 30708, 10747.8, 37.8}},
        EnergyCase{"PowerFactorOnly",
                   [](DrawParams& p) {
                       p.psuEfficiency = 100;
                       p.powerFactor = 0.5;
                   },
                   {7920, 2772, 27023.04, 9458.064, 33.264}}),
    test::ByName());

}  // namespace
}  // namespace pavexa
