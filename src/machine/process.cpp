// The running program as other programs see it: process ids, the machine's name, the wall clock.
#include "machine/process.h"

#include <chrono>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

// Answers questions about processes, the machine's name, the clock and the environment, through
// Windows or POSIX calls chosen at compile time where the standard library has none. No state is
// kept between calls.
uint64_t ProcessId()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<uint64_t>(getpid());
#endif
}

std::string MachineName()
{
#ifdef _WIN32
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    return GetComputerNameA(name, &size) ? std::string(name, size) : std::string();
#else
    char name[256] = {};
    // The last byte of the zeroed buffer is held back, so that a cut-off name still ends in a
    // zero.
    if (gethostname(name, sizeof name - 1) != 0)
        return "";
    std::string text(name);
    for (char& c : text)
        if (c == '\n')
            c = '?';
    return text;
#endif
}

bool ProcessRunning(uint64_t id)
{
#ifdef _WIN32
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so the exit
    // code decides.
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    // kill takes 0 and negative numbers as process groups, and a larger id could turn negative in
    // the cast.
    if (id == 0 || id > static_cast<uint64_t>(INT32_MAX))
        return false;
    return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
#endif
}

int64_t WallClockSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}
