/*
 * Normalises and stores the zoom before emitting changed, so slots read the new value.
 */
#include "app/effect/workspace/zoom_choice.h"

namespace pavexa {

void ZoomChoice::set(const QString& zoom) {
    const QString next = zoom.isEmpty() ? QStringLiteral("fit") : zoom;
    if (next == value_) return;
    value_ = next;
    emit changed();
}

}  // namespace pavexa
