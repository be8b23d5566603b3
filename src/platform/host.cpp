// The host table, program exit, delays, poll pacing, the quit request and the window title.
#include "platform/host.h"

#include <chrono>

namespace {

// The table in use before a host is installed: it does nothing and finds no devices.
void NoPump(int) {}
void NoSleep(uint32_t) {}
uint64_t NoTicks()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}
bool NoConsoleLine(const std::string&) { return false; }
void NoConsoleClear() {}
void NoErrorLine(const std::string&) {}
bool NoDevice() { return false; }
void NoLeave() {}

const HostInterface NoHost{
    "none", NoPump, NoSleep, NoTicks, NoConsoleLine, NoConsoleClear, NoErrorLine,
    NoDevice, NoDevice, NoDevice, NoLeave,
};

struct HostGlobals {
    const HostInterface* Current = &NoHost;   // the installed host table
    int PollsSinceInput = 0;                  // polls since the latest input, which pace the next one
    bool QuitPending = false;                 // a request from outside to end the program
    std::string Title;                        // window title
};

HostGlobals Globals;

} // namespace

void SetHost(const HostInterface* host)
{
    Globals.Current = host ? host : &NoHost;
}

const HostInterface& Host()
{
    return *Globals.Current;
}

void ExitProgram(int code)
{
    throw ProgramExit{code};
}

void Delay(uint16_t ms)
{
    const uint64_t end = Host().TicksUs() + uint64_t(ms) * 1000;
    for (uint64_t now = Host().TicksUs(); now < end; now = Host().TicksUs())
        Host().Sleep(static_cast<uint32_t>((end - now + 999) / 1000));
}

void PollHost(bool inputWaiting)
{
    if (inputWaiting)
        Globals.PollsSinceInput = 0;
    else if (Globals.PollsSinceInput <= PollsBeforeIdleWait + 1 + FreePollCount)   // stops in the long waits
        ++Globals.PollsSinceInput;
    const int polls = Globals.PollsSinceInput;
    int waitMs = LongWaitMs;
    if (polls <= PollsBeforeIdleWait)
        waitMs = 0;
    else if (polls == PollsBeforeIdleWait + 1)
        waitMs = IdleWaitMs;
    else if (polls <= PollsBeforeIdleWait + 1 + FreePollCount)
        waitMs = NoPumpWait;
    Host().PumpEvents(waitMs);
}

void NoteHostInput()
{
    Globals.PollsSinceInput = 0;
}

void ResetHostPacing()
{
    Globals.PollsSinceInput = 0;
}

void RequestQuit()
{
    Globals.QuitPending = true;
}

bool QuitRequested()
{
    return Globals.QuitPending;
}

void ClearQuitRequest()
{
    Globals.QuitPending = false;
}

void SetDisplayTitle(const std::string& title)
{
    Globals.Title = title;
}

const std::string& DisplayTitle()
{
    return Globals.Title;
}
