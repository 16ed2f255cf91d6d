#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace pavexa::host {

// Initial geometry of the window in logical (96-DPI) units; Qt scales it to the monitor.
inline constexpr int kWindowX = 10;
inline constexpr int kWindowY = 10;
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 720;

// Opens the "pavexa" window with the application inside and runs the event loop until the
// window is closed. Returns 0 then, 1 when the window cannot be created. `onShown` (tests)
// runs once the window has painted its first frame.
int runWindowed(int argc, char** argv, const std::function<void(QWidget&)>& onShown = {});

}  // namespace pavexa::host
