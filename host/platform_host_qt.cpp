#include "host/platform_host.h"

namespace pavexa::host {

// Qt's own platform integration already follows the desktop theme for the caption, and there
// is no console or COM to prepare.
void prepareProcess() {}
void finishProcess() {}
void attachCaptionTheme(QWidget&) {}

}  // namespace pavexa::host
