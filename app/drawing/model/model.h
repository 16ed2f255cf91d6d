#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

#include "app/core/failure.h"

namespace pavexa {

// The inputs of the structure drawing. A default-constructed record is the workspace's default
// record: preset "2" (P1.86, 320 x 160 mm) mounted horizontally. Lengths in millimetres.
// Reals may hold NaN, which stands for an input the form could not read.
struct DrawParams {
    QString preset = QStringLiteral("2");  // "0".."15" (index into `presets`) or "custom"
    bool portrait = false;                 // vertical mounting: the module turns by 90 degrees
    qint64 cols = 22;
    qint64 rows = 24;
    double gap = 50;  // wrap on each side of the display area
    double mw = 320;  // module width, as for horizontal mounting
    double mh = 160;  // module height, as for horizontal mounting
    double tubeW = 40;
    double tubeH = 20;
    double frameW = 50;
    double frameH = 100;
    qint64 htubes = 2;
    std::optional<qint64> vtubes;  // none: automatic, cols + 1
    double wt = 1;
    double wtFrame = 1;
    // Power supply inputs; validated and used only by the power distribution.
    double moduleWatts = 15;
    double supplyWatts = 200;
    double voltage = 5;
    double loadPercent = 80;
    qint64 modulesPerSupply = 6;
    qint64 powerGroupColumns = 3;
    // Data and mains inputs; range-checked after the structure and used by the data and mains
    // plans.
    qint64 cardPxW = 640;  // pixel area one receiving card drives
    qint64 cardPxH = 480;
    double portMbps = 936;  // usable rate of one sending-card port: a gigabit port
    double frameRate = 60;  // Hz
    qint64 bitDepth = 8;    // bits per colour
    qint64 portsPerSender = 4;
    double mainsVoltage = 220;  // V, phase to neutral
    double breakerAmps = 16;
    double derate = 80;          // % of a breaker's rating a circuit may carry
    qint64 phases = 3;           // 1 or 3
    double averagePercent = 35;  // average share of the maximum power
    double hoursPerDay = 12;
    // Bill of materials and cut list inputs; checked only when those documents are made, so a
    // bad one never stops the drawings.
    double spareRate = 3;       // % of each countable part ordered as spares
    double stockLength = 6000;  // mm, one stock bar of tube
    double kerf = 3;            // mm the saw takes with every cut
    // Not a form field: the pitch of the last chosen preset, from which a custom module's
    // pixels are estimated.
    double pitch = 1.86;

    DrawParams copy() const { return *this; }
};

struct Preset {
    QString label;
    double pitch;  // carried for the list only
    double width;  // module size for horizontal mounting, mm
    double height;
    qint64 resX;  // module pixels across and down
    qint64 resY;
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
    qint64 vtubes = 0;       // effective number of vertical tubes
    bool embedded = false;   // wrap below 50 mm: no outer frame steel
    double span = 0;         // spacing of the vertical tubes
    double tubeLength = 0;   // m
    double frameLength = 0;  // m
    double tubeWeight = 0;   // kg
    double frameWeight = 0;  // kg
    double totalWeight = 0;  // kg
    QString resolution;      // "3784×2064"; "0×0" for a custom module
};

// The first message that applies to the inputs, or an empty text when they are valid.
QString validate(const DrawParams& params);

// The structure for valid inputs; throws Failure with validate's message otherwise.
DrawModel computeModel(const DrawParams& params);

// Lengths as the drawing texts show them: two decimals rounded on the exact value with ties
// away from zero, then trailing zeros and a trailing point dropped (7040, 337.5, 0.13).
QString fmt(double x);

}  // namespace pavexa
