// The operating system's quit signals: handlers that note the signal and wake the waiting poll.
#include "machine/quit_signals.h"

#include "machine/host.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace {

// A signal handler may only write to a pipe; a thread of its own reads it and calls the host's
// wake function, which need not be safe inside a signal.
int WakePipe[2] = {-1, -1};    // read end, write end
void (*HostWake)() = nullptr;  // the host's wake function

void PokeWaker()
{
    int saved = errno;
    if (WakePipe[1] >= 0) {
        char byte = 1;
        ssize_t written = write(WakePipe[1], &byte, 1);
        (void)written;   // a full pipe already holds a wake-up
    }
    errno = saved;
}

void OnQuitSignal(int)
{
    NoteQuitSignal();
    PokeWaker();
}

void OnEndSignal(int)
{
    NoteEndSignal();
    PokeWaker();
}

void RunWaker()
{
    char byte;
    for (;;) {
        ssize_t got = read(WakePipe[0], &byte, 1);
        if (got > 0)
            HostWake();
        else if (got == 0 || errno != EINTR)
            return;
    }
}

void Catch(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

void InstallPosixQuitSignals(void (*wake)())
{
    if (wake && WakePipe[0] < 0 && pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        fcntl(WakePipe[0], F_SETFL, 0);   // the reader blocks; only the writer must not
        HostWake = wake;
        std::thread(RunWaker).detach();
    }
    Catch(SIGHUP, OnQuitSignal);
    Catch(SIGINT, OnQuitSignal);
    Catch(SIGTERM, OnQuitSignal);
    Catch(SIGQUIT, OnEndSignal);
    Catch(SIGPIPE, SIG_IGN);
}

} // namespace
#endif

void InstallQuitSignals(void (*wake)())
{
#ifndef _WIN32
    InstallPosixQuitSignals(wake);
#else
    (void)wake;
#endif
}
