#pragma once

#include <QString>
#include <QtGlobal>

namespace pavexa {

// A screen designed in the drawing workspace as the effect workspace takes it. Plain values only,
// so that the two workspaces need not know each other: the frame carries it across.
struct SentScreen {
    // Which design it comes from; the same for every send of one drawing workspace.
    QString linkId;
    QString name;  // "7040×3840mm P1.86"
    // The display area, mm.
    double physicalW = 0;
    double physicalH = 0;
    // The screen's LED pixels across and down, and their pitch in mm.
    qint64 ledW = 0;
    qint64 ledH = 0;
    double pitchMm = 0;
    // A curved screen (sent unrolled): how far it turns from end to end, degrees, 0 when flat;
    // and whether it bends outward (外弧) rather than inward.
    double arcDegrees = 0;
    bool convex = false;

    bool operator==(const SentScreen&) const = default;
};

}  // namespace pavexa
