#pragma once

class QWidget;

namespace pavexa::host {

// What the host does differently per platform: the console and COM on Windows, and the caption:
// on Windows the system frame keeps its edges while our title bar replaces its caption, whose dark
// mode follows the system theme; elsewhere the window goes frameless with our title bar alone.
void prepareProcess();
void finishProcess();
void attachCaptionTheme(QWidget& window);

}  // namespace pavexa::host
