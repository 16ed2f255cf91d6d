#pragma once

#include <QStringList>

#include "app/core/app_export.h"

class QWidget;

namespace pavexa {

// The application's entry routine. In this order: binds the window controls, tells the update
// service the running version, and shows the frame (`LedApp`) as the content of `window`.
// `args` are the host's command-line arguments; the workbench does not use them.
PAVEXA_APP_EXPORT void main(QWidget& window, const QStringList& args);

}  // namespace pavexa
