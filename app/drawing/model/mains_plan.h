#pragma once

#include <QList>

#include "app/drawing/model/model.h"
#include "app/drawing/model/power.h"

namespace pavexa {

// One mains circuit (one breaker) and the supplies on it.
struct MainsCircuit {
    int phase = 1;        // 1..3; always 1 on a single-phase supply
    QList<int> supplies;  // indices into PowerInfo::groups
    double watts = 0;     // apparent power drawn from the mains, VA
};

struct PhaseLoad {
    int circuits = 0;
    double watts = 0;  // apparent power, VA
    double amps = 0;
};

// How the supplies hang on the mains.
struct MainsPlan {
    double circuitWatts = 0;  // VA one circuit may carry: voltage x breaker x derate
    QList<MainsCircuit> circuits;
    QList<PhaseLoad> phases;   // one entry per phase: L, or L1, L2, L3
    double imbalanceAmps = 0;  // largest minus smallest phase current
    double totalAmps = 0;      // of the single phase, or per phase of three when balanced
};

// What the screen draws from the mains as real power (the modules' power over the supplies'
// efficiency) and gives off as heat.
struct EnergyFigures {
    double maxWatts = 0;
    double averageWatts = 0;
    double maxBtuPerHour = 0;
    double averageBtuPerHour = 0;
    double kwhPerDay = 0;
};

// Fills circuits with supplies in group order while a circuit's load stays within its limit; a
// supply's load is its modules' power over its efficiency and power factor, the apparent power
// a breaker carries;
// three-phase circuits go to L1, L2, L3 in turn. Throws Failure when one supply alone is more
// than a circuit carries.
MainsPlan computeMainsPlan(const DrawModel& model, const PowerInfo& power);

EnergyFigures computeEnergy(const DrawModel& model);

// The real power a supply draws from the mains for `moduleWatts` on its output.
double mainsWatts(const DrawParams& params, double moduleWatts);

// The apparent power (VA) a supply draws from the mains for `moduleWatts` on its output.
double mainsVoltAmperes(const DrawParams& params, double moduleWatts);

}  // namespace pavexa
