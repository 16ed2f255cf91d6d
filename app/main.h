#pragma once

#include <QStringList>

#include "app/app_export.h"

class QWidget;

namespace pavexa {

// The running version; the title bar and the update service quote this one constant.
inline constexpr const char* kCurrentVersion = "1.3.1";

// The application's entry routine. In this order: binds the window controls, tells the update
// service the running version, and shows the frame (`LedApp`) as the content of `window`.
// `args` are the host's command-line arguments; the workbench does not use them.
PAVEXA_APP_EXPORT void main(QWidget& window, const QStringList& args);

}  // namespace pavexa
