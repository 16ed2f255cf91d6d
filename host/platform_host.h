#pragma once

class QWidget;

namespace pavexa::host {

// What the host does differently per platform: the console and COM on Windows, the caption's
// dark mode following the system theme. Elsewhere these do nothing.
void prepareProcess();
void finishProcess();
void attachCaptionTheme(QWidget& window);

}  // namespace pavexa::host
