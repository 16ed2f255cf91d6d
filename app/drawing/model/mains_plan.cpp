/*
 * Spreads the power supplies over mains circuits and phases, and works out the screen's energy use
 * and heat. computeMainsPlan packs the supplies first, then sums the finished circuits per phase,
 * and only then derives the currents. Circuits are filled by apparent power from mainsVoltAmperes,
 * while the energy figures rest on real power from mainsWatts.
 */
#include "app/drawing/model/mains_plan.h"

#include <algorithm>

#include "app/core/failure.h"
#include "app/drawing/model/model.h"

namespace pavexa {

namespace {

constexpr double kBtuPerHourPerWatt = 3.412;

}  // namespace

MainsPlan computeMainsPlan(const DrawModel& model, const PowerInfo& power) {
    const DrawParams& p = model.params;
    MainsPlan plan;
    // In VA: 220 V x 32 A at 80 % gives 5632.
    plan.circuitWatts = p.mainsVoltage * p.breakerAmps * p.derate / 100;
    const auto phases = static_cast<int>(p.phases);
    for (int i = 0; i < power.groups.size(); ++i) {
        const double load = mainsVoltAmperes(p, power.groups[i].size() * p.moduleWatts);
        if (load > plan.circuitWatts)
            throw Failure::badInput(QStringLiteral("单台电源负载 %1VA 超过单个市电回路容量 %2VA。")
                                        .arg(fmt(load), fmt(plan.circuitWatts)));
        // Only the last circuit is tried, so a circuit's supplies are neighbours in group order.
        // At 5632 VA, loads of 2000 go two to a circuit, as a third would make 6000.
        if (plan.circuits.isEmpty() || plan.circuits.last().watts + load > plan.circuitWatts) {
            MainsCircuit circuit;
            // The size is read before the append: with three phases, circuits 0, 1, 2, 3 get
            // phases 1, 2, 3, 1.
            circuit.phase = static_cast<int>(plan.circuits.size()) % phases + 1;
            plan.circuits.append(circuit);
        }
        plan.circuits.last().supplies.append(i);
        plan.circuits.last().watts += load;
    }

    // A phase that gets no circuit stays in the list at zero and counts in the imbalance.
    plan.phases.resize(phases);
    double total = 0;
    for (const MainsCircuit& circuit : plan.circuits) {
        PhaseLoad& phase = plan.phases[circuit.phase - 1];
        ++phase.circuits;
        phase.watts += circuit.watts;
        total += circuit.watts;
    }
    for (PhaseLoad& phase : plan.phases)
        phase.amps = phase.watts / p.mainsVoltage;
    const auto [low, high] =
        std::minmax_element(plan.phases.cbegin(), plan.phases.cend(),
                            [](const PhaseLoad& a, const PhaseLoad& b) { return a.amps < b.amps; });
    plan.imbalanceAmps = high->amps - low->amps;
    plan.totalAmps = total / phases / p.mainsVoltage;
    return plan;
}

EnergyFigures computeEnergy(const DrawModel& model) {
    const DrawParams& p = model.params;
    EnergyFigures e;
    // The cast makes the whole product floating point, so cols x rows is not multiplied as
    // integers.
    e.maxWatts = mainsWatts(p, static_cast<double>(p.cols) * p.rows * p.moduleWatts);
    e.averageWatts = e.maxWatts * p.averagePercent / 100;
    e.maxBtuPerHour = e.maxWatts * kBtuPerHourPerWatt;
    e.averageBtuPerHour = e.averageWatts * kBtuPerHourPerWatt;
    e.kwhPerDay = e.averageWatts * p.hoursPerDay / 1000;
    return e;
}

double mainsWatts(const DrawParams& params, double moduleWatts) {
    return moduleWatts / (params.psuEfficiency / 100);
}

double mainsVoltAmperes(const DrawParams& params, double moduleWatts) {
    // 360 W at 90 % efficiency and power factor 0.8 is 400 W, then 500 VA.
    return mainsWatts(params, moduleWatts) / params.powerFactor;
}

}  // namespace pavexa
