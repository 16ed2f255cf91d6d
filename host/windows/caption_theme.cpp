/*
 * Turns the user's registry setting for light apps into the window's dark caption attribute with
 * the sense reversed: a stored 0 gives a dark caption, any other number a light one.
 */
#include <dwmapi.h>
#include <windows.h>

#include "host/windows/host_windows.h"

namespace pavexa::host::windows {

namespace {

constexpr DWORD kImmersiveDarkModeAttribute = 20;
constexpr const wchar_t* kPersonalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

}  // namespace

void applyCaptionTheme(HWND window) {
    DWORD light = 1;
    DWORD size = sizeof(light);
    // A value that is not a DWORD fails here too, because of RRF_RT_REG_DWORD.
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr,
                     &light, &size) != ERROR_SUCCESS)
        return;
    const BOOL dark = light == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}

}  // namespace pavexa::host::windows
