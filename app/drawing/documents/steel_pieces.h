#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include "app/drawing/model/model.h"

namespace pavexa {

// The cross-section of a rectangular steel tube, mm.
struct TubeSection {
    double width = 0;
    double height = 0;
    double wall = 0;

    // "40×20×1.5"
    QString text() const;

    bool operator==(const TubeSection&) const = default;
};

// One kind of tube piece the structure needs, as long as the finished piece.
struct TubePiece {
    QString name;        // "竖管", "横管", "外框上下边", "外框左右边"
    bool frame = false;  // a piece of the outer frame rather than of the inner tubes
    TubeSection section;
    double length = 0;  // mm
    qint64 count = 0;
    QString making;  // how a piece of a curved screen is made beyond its length, else empty

    bool operator==(const TubePiece&) const = default;
};

// Every tube piece the model implies, in the model's own measure: each vertical inner tube runs
// the display height and each horizontal one its width; the outer frame (none when embedded) is
// four pieces mitred at the corners and measured along the outer edge, so the lengths add up to
// the model's tube and frame lengths. On a curved screen the horizontal tubes and the frame's
// top and bottom rails are the model's run pieces: rolled ("需弯弧") or chords mitred at the
// joints.
QList<TubePiece> tubePieces(const DrawModel& model);

}  // namespace pavexa
