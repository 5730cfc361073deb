#include "cli/Vornelctl.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <thread>

int main(int argc, char **argv)
{
    // Ctrl+C and termination set the interrupt event from a thread of their
    // own (an event cannot be set from a signal handler), so commands that
    // run until interrupted end cleanly and save what they hold.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    static CEvent interrupt(CEvent::Reset::Manual);
    std::thread watcher([signals] {
        int signal = 0;
        if (sigwait(&signals, &signal) == 0)
            interrupt.Set();
    });
    watcher.detach();

    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = RunVornelctl(args, std::cout, std::cerr, &interrupt, &std::cin);
    std::cout.flush();
    return status;
}
