#pragma once

#include <memory>

namespace pavexa {

// While it lives, an interrupt (Ctrl+C; SIGINT, SIGTERM, SIGHUP or SIGQUIT) no longer ends the
// process at once.
// It ends every encoder run and refuses later ones (shutDownEncoding), so the futures a command
// waits for fail soon, and it is remembered, so the command can delete its temporary folders
// and end with exitCode(). A second interrupt ends the process the usual way. One guard at a
// time; the encoder stays shut down after an interrupt.
class InterruptGuard {
  public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    bool interrupted() const;
    // What a shell reports for a process ended by the interrupt: 128 and the signal's number.
    int exitCode() const;

  private:
    struct Handler;
    std::unique_ptr<Handler> handler_;
};

}  // namespace pavexa
