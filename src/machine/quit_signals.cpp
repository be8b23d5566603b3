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
int WakePipe[2] = {-1, -1};     // read end, write end
void (*HostWake)() = nullptr;   // the host's wake function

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

}   // namespace
#else
#include <windows.h>

#include <csignal>

namespace {

// Windows has no SIGTERM from outside: its ways out are the console's events (Ctrl+C and
// Ctrl+Break typed in the console the program was started from; that console closing; the user
// logging off or the system shutting down) and the window's close, which SDL reports itself.
void (*HostWake)() = nullptr;        // the host's wake function, or null
constexpr DWORD EndGraceMs = 3000;   // time the program's own poll has to end it, of the 5 s Windows gives

void Wake()
{
    if (HostWake)
        HostWake();
}

// The C runtime's signals (raise, or Ctrl+C where its own console handler runs first).
void OnRuntimeSignal(int signal)
{
    std::signal(signal, OnRuntimeSignal);   // the runtime resets a handler before calling it
    NoteQuitSignal();
    Wake();
}

// Runs on a thread of its own, which Windows starts for each event.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        NoteQuitSignal();
        Wake();
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends when this returns: the next poll writes the copies and ends it first.
        // Should the program not come to a poll in time, the copies are written from here.
        NoteEndSignal();
        Wake();
        Sleep(EndGraceMs);
        RunEmergencyHook();
        return TRUE;
    default: return FALSE;
    }
}

}   // namespace
#endif

void InstallQuitSignals(void (*wake)())
{
#ifndef _WIN32
    InstallPosixQuitSignals(wake);
#else
    HostWake = wake;
    std::signal(SIGINT, OnRuntimeSignal);
    std::signal(SIGTERM, OnRuntimeSignal);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#endif
}
