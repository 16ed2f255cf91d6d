#pragma once

#include <cstdint>

#include <memory>

namespace pavexa {

// The native window functions the title bar needs. On Windows they are user32 functions bound
// by name at run time; elsewhere Qt's own window calls. Handles are opaque pointer-sized values
// and 0 means "no window".
class NativeWindowApi {
  public:
    virtual ~NativeWindowApi() = default;

    // Binds the functions; throws std::exception with a readable text on failure.
    virtual void bind() = 0;
    // The root of whatever window is in the foreground now, or 0.
    virtual std::uintptr_t foregroundRoot() = 0;
    virtual bool isZoomed(std::uintptr_t window) = 0;
    virtual void show(std::uintptr_t window, int command) = 0;
    virtual void postClose(std::uintptr_t window) = 0;
    // Hands the pointer to the system's window move loop.
    virtual void startSystemMove(std::uintptr_t window) = 0;
};

std::unique_ptr<NativeWindowApi> makePlatformWindowApi();

// The same show commands the system caption sends.
enum ShowCommand : int { kShowMaximize = 3, kShowMinimize = 6, kShowRestore = 9 };

// Gives the custom title bar its effect on the real window. Every operation is inert until
// `initialize` bound the native functions, and stays inert under the UI test runner
// (PAVEXA_UI_TEST=true). Failures of system calls are swallowed: the title bar never reports.
class WindowControls {
  public:
    static WindowControls& instance();

    explicit WindowControls(std::unique_ptr<NativeWindowApi> api);

    void initialize();
    bool bound() const { return bound_; }
    bool failed() const { return failed_; }

    std::uintptr_t winWindow();
    bool isMaximized();
    void startDrag();
    void minimize();
    void toggleMaximize();
    void close();

  private:
    std::unique_ptr<NativeWindowApi> api_;
    bool bound_ = false;
    bool failed_ = false;
};

}  // namespace pavexa
