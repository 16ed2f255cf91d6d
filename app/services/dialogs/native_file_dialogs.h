#pragma once

#include "app/services/dialogs/desktop.h"

namespace pavexa {

// The platform's own file dialogs (QFileDialog), shown window-modal over the active window.
FileDialogs& nativeFileDialogs();

}  // namespace pavexa
