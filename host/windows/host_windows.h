#pragma once

// The Windows-only parts of the host, kept free of Qt.
#include <windows.h>

namespace pavexa::host::windows {

void prepareConsole();
bool initializeCom();
void uninitializeCom();

// Sets the caption's dark mode from the user's "AppsUseLightTheme"; changes nothing when the
// value cannot be read. Called at creation and on every colourisation change.
void applyCaptionTheme(HWND window);

// WM_DWMCOLORIZATIONCOLORCHANGED: the system's accent or theme changed.
constexpr UINT kColorizationChangedMessage = 0x0320;

}  // namespace pavexa::host::windows
