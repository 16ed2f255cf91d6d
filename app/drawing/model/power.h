#pragma once

#include <QLineF>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/drawing/model/drawing_doc.h"
#include "app/drawing/model/model.h"

namespace pavexa {

// Modules are numbered row by row from the top left: index = row * cols + column.
using ModuleGroup = QList<int>;

// The supplies of a structure.
struct PowerInfo {
    QList<ModuleGroup> groups;  // one per supply; each in serpentine order
    int capacity = 0;           // modules per supply after the power limit
    double totalModuleWatts = 0;
    double totalSupplyWatts = 0;  // number of groups * supply rating
    int regions = 0;              // vertical bands of at most powerGroupColumns columns
};

// Metrics of the power diagram, in document units.
struct PowerGrid {
    double cellW = 0, cellH = 0;  // one module cell
    double gridW = 0, gridH = 0;  // all cells
    double docW = 0, docH = 0;    // the page
    double left = 0;              // x of the grid's left edge
    double top = 120;             // y of its top edge
};

// One wire run from a supply to modules of one column (or one run of a single column).
struct PowerBranch {
    QString side;  // "upper", "left" or "right"
    ModuleGroup modules;
    double trunkX = 0;  // set when routed
    double tapX = 0;
    QStringList paths;  // path texts ("M x y V y H x ..."); empty until routed
};

// One placed group: the supply symbol's centre and its routed branches.
struct PowerLayout {
    double x = 0, y = 0;
    double width = 12, height = 28;  // fixed symbol size
    QList<PowerBranch> branches;
};

// Checks the power inputs and groups the modules: bands of at most powerGroupColumns columns,
// each walked row by row in a serpentine and cut into runs of `capacity` modules, so a band's
// last group never shares a supply with the next band. Throws Failure.
PowerInfo computePower(const DrawModel& model);

PowerGrid powerGrid(const DrawModel& model);

// Unrouted branches of a group: one per column when it spans several, else up to three runs.
QList<PowerBranch> powerBranches(const ModuleGroup& group, int cols);

// Places a group's supply at the centre of its cells and routes its branches.
PowerLayout layoutPowerGroup(const DrawModel& model, const ModuleGroup& group);

// Reads a path text: "M x y" moves, "V y" and "H x" draw to there; other tokens are skipped.
// Throws std::invalid_argument("Invalid double") where a number is expected and not found.
QList<QLineF> readPowerPath(const QString& path);

// The power connection diagram, docW x docH. Throws like computePower.
DrawDoc renderPower(const DrawModel& model);

}  // namespace pavexa
