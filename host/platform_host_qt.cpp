#include <QWidget>

#include "app/frame/window_edges.h"
#include "host/platform_host.h"

namespace pavexa::host {

// There is no console or COM to prepare.
void prepareProcess() {}
void finishProcess() {}

// The window manager's frame would put its own title bar above ours, so the window goes
// without it; our title bar moves and maximises it, and its edges resize it through the system.
void attachCaptionTheme(QWidget& window) {
    window.setWindowFlag(Qt::FramelessWindowHint);
    new WindowEdges(window);
}

}  // namespace pavexa::host
