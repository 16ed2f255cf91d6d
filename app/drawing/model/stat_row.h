#pragma once

#include <QString>

namespace pavexa {

// Which figure a statistics row gives, so a reader picks rows without reading their labels.
// `steelTotal` is no statistics row of its own: the cover lists the steel total among the rows.
enum class StatId {
    supplies,
    regions,
    supplyCapacity,
    groupColumns,
    supplyWatts,
    moduleWatts,
    voltage,
    layout,
    displayArea,
    outerSize,
    tubeCounts,
    structure,
    tubeSize,
    span,
    resolution,
    tubeWeight,
    frameWeight,
    tubeLength,
    frameLength,
    screenWeight,
    grossWeight,
    areaWeight,
    cards,
    ports,
    senders,
    portLoad,
    supplyLosses,
    circuits,
    phaseAmps,
    averagePower,
    heat,
    energyPerDay,
    arcBend,
    arcAngle,
    arcRadius,
    centralAngle,
    arcChord,
    arcDepth,
    unrolledWidth,
    steelTotal,
    other,
};

// One cell of the statistics: "电源数量", "88", "台".
struct StatRow {
    QString label;
    QString value;
    QString unit;               // empty when there is none
    StatId id = StatId::other;  // `other` for rows that are no statistics (the cover's project rows)

    bool operator==(const StatRow&) const = default;
};

}  // namespace pavexa
