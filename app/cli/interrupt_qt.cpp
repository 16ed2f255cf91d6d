#include "app/cli/interrupt.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

#include "app/effect/media/encoder.h"

namespace pavexa {

namespace {

// Ctrl+C, a kill, the terminal closing (a closed ssh session or terminal window) and Ctrl+\ all
// end the command the same way: its temporary folders go first.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t received = 0;
int wakeWrite = -1;

// Only async-signal-safe calls here: the rest happens on the event loop, woken through the pipe.
void onSignal(int signal) {
    received = signal;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWrite, &wake, 1);
}

}  // namespace

struct InterruptGuard::Handler {
    int wake[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous[std::size(kSignals)] = {};
    struct sigaction previousPipe = {};
};

InterruptGuard::InterruptGuard() : handler_(std::make_unique<Handler>()) {
    received = 0;
    if (pipe2(handler_->wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wakeWrite = handler_->wake[1];
    handler_->notifier = std::make_unique<QSocketNotifier>(handler_->wake[0], QSocketNotifier::Read);
    QObject::connect(handler_->notifier.get(), &QSocketNotifier::activated, [read = handler_->wake[0]] {
        char drained[16];
        while (::read(read, drained, sizeof drained) > 0) {
        }
        shutDownEncoding();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The first interrupt is ours to handle; a second one ends the process as usual.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &handler_->previous[i]);
    // With the terminal gone, saying why the command ended may write into a closed pipe: that
    // write fails instead of ending the process before its folders are removed.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &handler_->previousPipe);
}

InterruptGuard::~InterruptGuard() {
    if (handler_->wake[1] < 0) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &handler_->previous[i], nullptr);
    sigaction(SIGPIPE, &handler_->previousPipe, nullptr);
    wakeWrite = -1;
    handler_->notifier.reset();
    close(handler_->wake[0]);
    close(handler_->wake[1]);
}

bool InterruptGuard::interrupted() const {
    return received != 0;
}

int InterruptGuard::exitCode() const {
    return 128 + received;
}

}  // namespace pavexa
