#pragma once

#include <QString>

#include "app/core/sent_screen.h"
#include "app/drawing/model/model.h"

namespace pavexa {

// A pitch as the preset list writes it: "P1.86", "P2.0".
QString pitchText(double pitch);

// The model's screen for the effect workspace: the display area as its physical size, its LED
// pixels (as the pixel map counts them) and pitch, and a name of its size and pitch.
SentScreen screenToSend(const DrawModel& model, const QString& linkId);

}  // namespace pavexa
