// Window controls on Windows: seven user32 functions bound by name at run time, acting on the
// root of the foreground window exactly as the system caption would.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "app/services/window/window_controls.h"

namespace pavexa {

namespace {

using GetForegroundWindowFn = HWND(WINAPI*)();
using GetAncestorFn = HWND(WINAPI*)(HWND, UINT);
using ShowWindowFn = BOOL(WINAPI*)(HWND, int);
using IsZoomedFn = BOOL(WINAPI*)(HWND);
using PostMessageWFn = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
using ReleaseCaptureFn = BOOL(WINAPI*)();
using SendMessageWFn = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT kGaRoot = 2;
constexpr UINT kWmSysCommand = 0x0112;
constexpr UINT kWmClose = 0x0010;
constexpr WPARAM kScMoveByCaption = 0xF012;

// Looks up one function and stores it in `slot`, whose type determines `Fn`. The slot must still
// be null; a missing export throws with the function's name in the text.
template <typename Fn>
void bindOnce(HMODULE library, const char* name, Fn& slot) {
    if (slot) throw std::logic_error(std::string(name) + " bound twice");
    // The detour through `void*` avoids compiler warnings about casting between unrelated function
    // types.
    slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    if (!slot) throw std::runtime_error(std::string("user32.dll has no ") + name);
}

HWND toHandle(std::uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

// The methods call through pointers that stay null until `bind` has succeeded, so `bind` must come
// first. `WindowControls` ensures this by checking `bound_` before each operation.
class User32WindowApi final : public NativeWindowApi {
  public:
    void bind() override {
        // The library is not released again, so the pointers stay valid for as long as the process
        // runs.
        HMODULE user32 = LoadLibraryW(L"user32.dll");
        if (!user32) throw std::runtime_error("cannot load user32.dll");
        // A throw partway leaves the remaining slots null. A second `bind` on the same object
        // throws at this first name.
        bindOnce(user32, "GetForegroundWindow", getForegroundWindow_);
        bindOnce(user32, "GetAncestor", getAncestor_);
        bindOnce(user32, "ShowWindow", showWindow_);
        bindOnce(user32, "IsZoomed", isZoomed_);
        bindOnce(user32, "PostMessageW", postMessageW_);
        bindOnce(user32, "ReleaseCapture", releaseCapture_);
        bindOnce(user32, "SendMessageW", sendMessageW_);
    }

    std::uintptr_t foregroundRoot() override {
        HWND foreground = getForegroundWindow_();
        // Windows may report no foreground window, for example while activation passes from one
        // window to another.
        if (!foreground) return 0;
        // The foreground window is taken up its parent chain to the top. Owners are not followed,
        // so an owned dialog is its own root.
        return reinterpret_cast<std::uintptr_t>(getAncestor_(foreground, kGaRoot));
    }

    bool isZoomed(std::uintptr_t window) override { return isZoomed_(toHandle(window)) != 0; }

    // ShowWindow returns whether the window was visible before, not whether the call worked, so
    // the result is dropped.
    void show(std::uintptr_t window, int command) override { showWindow_(toHandle(window), command); }

    // Posted rather than sent, so the caller's handler can return before the window processes the
    // close.
    void postClose(std::uintptr_t window) override { postMessageW_(toHandle(window), kWmClose, 0, 0); }

    void startSystemMove(std::uintptr_t window) override {
        // The mouse press on the title bar may have captured the pointer; the system's move loop
        // needs that capture released first.
        releaseCapture_();
        // Sent, not posted: the call returns only after the system's move loop has ended.
        sendMessageW_(toHandle(window), kWmSysCommand, kScMoveByCaption, 0);
    }

  private:
    GetForegroundWindowFn getForegroundWindow_ = nullptr;
    GetAncestorFn getAncestor_ = nullptr;
    ShowWindowFn showWindow_ = nullptr;
    IsZoomedFn isZoomed_ = nullptr;
    PostMessageWFn postMessageW_ = nullptr;
    ReleaseCaptureFn releaseCapture_ = nullptr;
    SendMessageWFn sendMessageW_ = nullptr;
};

}  // namespace

std::unique_ptr<NativeWindowApi> makePlatformWindowApi() {
    return std::make_unique<User32WindowApi>();
}

}  // namespace pavexa
