#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

#include "app/core/failure.h"
#include "app/drawing/model/arc_geometry.h"
#include "app/drawing/model/curved_steel.h"

namespace pavexa {

// The inputs of the structure drawing. A default-constructed record is the workspace's default
// record: preset "2" (P1.86, 320 x 160 mm) mounted horizontally, every form field at the default
// of its row in formFields(). Lengths in millimetres. Reals may hold NaN, which stands for an
// input the form could not read.
struct DrawParams {
    DrawParams();

    QString preset = QStringLiteral("2");  // "0".."15" (index into `presets`) or "custom"
    bool portrait = false;                 // vertical mounting: the module turns by 90 degrees
    bool convex = false;                   // a curved screen bends outward (外弧), else inward
    qint64 cols;
    qint64 rows;
    double gap;  // wrap on each side of the display area
    double mw;   // module width, as for horizontal mounting
    double mh;   // module height, as for horizontal mounting
    double tubeW;
    double tubeH;
    double frameW;
    double frameH;
    qint64 htubes;
    std::optional<qint64> vtubes;  // none: automatic, cols + 1
    double wt;
    double wtFrame;
    // Power supply inputs; validated and used only by the power distribution.
    double moduleWatts;
    double supplyWatts;
    double voltage;
    double loadPercent;
    qint64 modulesPerSupply;
    qint64 powerGroupColumns;
    // Data and mains inputs; range-checked after the structure and used by the data and mains
    // plans.
    qint64 cardPxW;  // pixel area one receiving card drives
    qint64 cardPxH;
    double portMbps;   // usable rate of one sending-card port: a gigabit port
    double frameRate;  // Hz
    qint64 bitDepth;   // bits per colour
    qint64 portsPerSender;
    double mainsVoltage;  // V, phase to neutral
    double breakerAmps;
    double derate;          // % of a breaker's rating a circuit may carry
    qint64 phases;          // 1 or 3
    double psuEfficiency;   // % of the mains power the supplies hand on to the modules
    double powerFactor;     // real over apparent power the supplies draw
    double averagePercent;  // average share of the maximum power
    double hoursPerDay;
    // Bill of materials and cut list inputs; checked only when those documents are made, so a
    // bad one never stops the drawings.
    double spareRate;    // % of each countable part ordered as spares
    double stockLength;  // mm, one stock bar of tube
    double kerf;         // mm the saw takes with every cut
    // A module's LEDs, as for horizontal mounting; a preset's own table row wins over them, so
    // they count only for a custom module. The pitch goes with the pixels (the form keeps them
    // in step) and names the screen sent to the effect tool.
    qint64 pxW;
    qint64 pxH;
    double pitch;     // mm
    double moduleKg;  // one module or cabinet as hung, kg; a preset fills it, the user may change it
    // A curved screen: the angle between neighbouring columns, or the radius of the module faces
    // (mm), which wins when above zero; both zero is a flat screen.
    double arcAngle;
    double arcRadius;
    qint64 arcTubes;     // horizontal tubes on the arc: 0 straight pieces between joints, 1 rolled
    double moduleDepth;  // mm from a module's face to its back, where the tubes run

    // The bend the inputs ask for: flat unless the angle or the radius is above zero.
    ArcBend bend() const;

    DrawParams copy() const { return *this; }
};

struct Preset {
    QString label;
    double pitch;  // carried for the list only
    double width;  // module size for horizontal mounting, mm
    double height;
    qint64 resX;  // module pixels across and down
    qint64 resY;
    double kg;     // one module or cabinet, the form's default for "moduleKg"
    double depth;  // mm, face to back, the form's default for "moduleDepth"
};

inline constexpr int kPresetCount = 16;
inline const QString kCustomPreset = QStringLiteral("custom");

// The module presets; `DrawParams::preset` holds an index into this table.
const std::array<Preset, kPresetCount>& presets();

// The preset row for a preset id "0".."15"; none for "custom" or anything else.
std::optional<Preset> presetById(const QString& id);

// The computed structure; made by computeModel and never changed afterwards.
struct DrawModel {
    DrawParams params;   // a copy of the inputs
    double moduleW = 0;  // module size as mounted (after the portrait swap)
    double moduleH = 0;
    double width = 0;  // display area
    double height = 0;
    double outerW = 0;  // display area plus the wrap on both sides
    double outerH = 0;
    qint64 vtubes = 0;      // effective number of vertical tubes
    bool embedded = false;  // wrap below 50 mm: no outer frame steel
    double span = 0;        // spacing of the vertical tubes
    // The pieces of one row of horizontal tubes and of one top or bottom rail of the outer frame
    // (none when embedded): a single straight piece of the width when flat; on a curved screen
    // rolled to the arc or straight chords between the vertical tubes, on the line the module
    // depth behind the faces.
    QList<RunPiece> rowPieces;
    QList<RunPiece> railPieces;
    double tubeLength = 0;    // m
    double frameLength = 0;   // m
    double tubeWeight = 0;    // kg
    double frameWeight = 0;   // kg
    double totalWeight = 0;   // kg, the steel: tubes and frame
    double screenWeight = 0;  // kg, every module or cabinet
    double grossWeight = 0;   // kg, screen and steel: what the wall or truss carries
    double areaWeight = 0;    // kg per m2 of display area
    qint64 modulePxW = 0;     // a module's pixels as mounted (after the portrait swap)
    qint64 modulePxH = 0;
    QString resolution;  // "3784×2064"
    ArcGeometry arc;     // the screen from above; flat unless the inputs bend it
};

// The first message that applies to the inputs, or an empty text when they are valid.
QString validate(const DrawParams& params);

// The structure for valid inputs; throws Failure with validate's message otherwise.
DrawModel computeModel(const DrawParams& params);

// Lengths as the drawing texts show them: two decimals rounded on the exact value with ties
// away from zero, then trailing zeros and a trailing point dropped (7040, 337.5, 0.13).
QString fmt(double x);

}  // namespace pavexa
