#include "cli/Vornelctl.h"
#include "platform/FolderLock.h"

#include <csignal>
#include <ctime>
#include <iostream>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// How long a command has to end by itself after Ctrl+C or SIGTERM.
constexpr int kGraceSeconds = 2;

} // namespace

int main(int argc, char **argv)
{
    // Ctrl+C and termination set the interrupt event from a thread of their
    // own (an event cannot be set from a signal handler), so commands that
    // run until interrupted end cleanly and save what they hold; waits for a
    // data folder's lock end at once. A command still busy when the grace
    // time is over (or at a second signal) ends there: every file write is
    // a rename of a complete file, so none is left half-written.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    static CEvent interrupt(CEvent::Reset::Manual);
    CFolderLock::SetCancelEvent(&interrupt);
    std::thread watcher([signals] {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0)
            return;
        interrupt.Set();
        const timespec grace{kGraceSeconds, 0};
        siginfo_t info{};
        const int again = sigtimedwait(&signals, &info, &grace);
        _exit(128 + (again > 0 ? again : signal));
    });
    watcher.detach();

    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = RunVornelctl(args, std::cout, std::cerr, &interrupt, &std::cin);
    std::cout.flush();
    return status;
}
