/*
 * Condenses a drawing model into the screen record that is sent on: size, LED pixels, pitch, a
 * name built from these, and the arc if there is one.
 */
#include "app/drawing/model/screen_to_send.h"

#include "app/core/number_text.h"
#include "app/drawing/model/data_plan.h"

namespace pavexa {

QString pitchText(double pitch) {
    return QLatin1Char('P') + plainNumber(pitch);
}

SentScreen screenToSend(const DrawModel& model, const QString& linkId) {
    const ModulePixels module = modulePixels(model);
    const std::optional<Preset> preset = presetById(model.params.preset);
    SentScreen screen;
    screen.linkId = linkId;
    screen.name = fmt(model.width) + QStringLiteral("×") + fmt(model.height) + QStringLiteral("mm");
    // A known preset's pitch takes precedence over the one in the params; the name below uses the
    // same value.
    screen.pitchMm = preset ? preset->pitch : model.params.pitch;
    screen.name += QLatin1Char(' ') + pitchText(screen.pitchMm);
    screen.physicalW = model.width;
    screen.physicalH = model.height;
    screen.ledW = model.params.cols * module.across;
    screen.ledH = model.params.rows * module.down;
    if (model.arc.curved()) {
        // A flat screen keeps the defaults of SentScreen for both arc fields.
        screen.arcDegrees = model.arc.centralAngleDeg;
        screen.convex = model.arc.bend == ArcBend::Convex;
    }
    return screen;
}

}  // namespace pavexa
