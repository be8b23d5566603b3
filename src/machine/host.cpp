// The host table, program exit, delays, poll pacing, quit requests and signals, the emergency hook, the window title.
#include "machine/host.h"

#include <atomic>
#include <chrono>
#include <vector>

#include "machine/machine.h"

namespace {

// The table in use before a host is installed: it does nothing and finds no devices.
void NoPump(int) {}
void NoSleep(uint32_t) {}
uint64_t NoTicks()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}
bool NoConsoleLine(const std::string&)
{
    return false;
}
void NoConsoleClear() {}
void NoErrorLine(const std::string&) {}
bool NoDevice()
{
    return false;
}
void NoLeave() {}
void NoSetClipboard(const std::string&) {}

std::string NoClipboard()
{
    return {};
}
void NoTitle(const std::string&) {}
void NoFileSaved(const std::string&, const std::vector<uint8_t>&) {}

const HostInterface NoHost{
    .Name = "none",
    .PumpEvents = NoPump,
    .Sleep = NoSleep,
    .TicksUs = NoTicks,
    .ConsoleLine = NoConsoleLine,
    .ConsoleClear = NoConsoleClear,
    .ErrorLine = NoErrorLine,
    .DetectMouse = NoDevice,
    .DetectDisplay = NoDevice,
    .EnterGraphics = NoDevice,
    .LeaveGraphics = NoLeave,
    .ClipboardText = NoClipboard,
    .SetClipboardText = NoSetClipboard,
    .SetClipboardLines = nullptr,
    .ClipboardLines = nullptr,
    .SetTitle = NoTitle,
    .FileSaved = NoFileSaved,
    .FileKept = nullptr,
};

// What the program keeps of its host whatever the machine does; the rest is the machine's
// (HostRunState, in its value).
struct HostGlobals {
    const HostInterface* Current = &NoHost;   // the installed host table
    unsigned SignalsSeen = 0;                 // quit signals ever counted, as at the latest poll
    std::string Title;                        // window title
    std::vector<std::string> ErrorLines;      // lines written to standard error so far
    StartupHint Hint = StartupHint::None;     // what a refusal's message box may add
};

HostGlobals Globals;

// Written by signal handlers, so kept apart from the rest and lock-free.
std::atomic<int> QuitSignals{0};        // quit signals since the quit dialog last answered
std::atomic<unsigned> SignalsEver{0};   // quit signals since the start, never cleared: new ones are input
std::atomic<bool> EndSignal{false};     // a signal that ends the program at once
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

}   // namespace

void SetHost(const HostInterface* host)
{
    Globals.Current = host ? host : &NoHost;
    Globals.Title.clear();
    Globals.ErrorLines.clear();
    Globals.Hint = StartupHint::None;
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
    // A quit signal counts as input: the polls after the one it woke do not wait, so the loop
    // comes round to its quit request at once. The count compared is never cleared, so a signal
    // after the quit dialog answered an earlier one is new input too.
    const unsigned signals = SignalsEver.load();
    if (signals != Globals.SignalsSeen) {
        Globals.SignalsSeen = signals;
        inputWaiting = true;
    }
    if (inputWaiting)
        Machine().Host.PollsSinceInput = 0;
    else if (Machine().Host.PollsSinceInput <= PollsBeforeIdleWait + 1 + FreePollCount)   // stops in the long waits
        ++Machine().Host.PollsSinceInput;
    HostRunState& run = Machine().Host;
    if (inputWaiting)
        run.IdleWaitEndUs = 0;
    const int polls = run.PollsSinceInput;
    int waitMs = LongWaitMs;
    if (polls <= PollsBeforeIdleWait)
        waitMs = 0;
    else if (polls == PollsBeforeIdleWait + 1)
        waitMs = IdleWaitMs;
    else if (polls <= PollsBeforeIdleWait + 1 + FreePollCount)
        waitMs = NoPumpWait;
    const bool idleWait = polls == PollsBeforeIdleWait + 1;
    bool cut = false;
    if (waitMs > 0 && (run.WakeAtUs != 0 || run.IdleWaitEndUs != 0)) {
        const uint64_t now = Host().TicksUs();
        if (idleWait && run.IdleWaitEndUs != 0)
            // At least 1 ms, so that the rest is a wait that a host sees as the idle one.
            waitMs = run.IdleWaitEndUs > now + 1000 ? static_cast<int>((run.IdleWaitEndUs - now + 999) / 1000) : 1;
        if (run.WakeAtUs > now && run.WakeAtUs < now + static_cast<uint64_t>(waitMs) * 1000) {
            if (idleWait && run.IdleWaitEndUs == 0)
                run.IdleWaitEndUs = now + static_cast<uint64_t>(waitMs) * 1000;
            waitMs = static_cast<int>((run.WakeAtUs - now + 999) / 1000);
            cut = true;
        }
    }
    run.WaitCut = cut;
    Host().PumpEvents(waitMs);
    run.WaitCut = false;
    // No input ended the cut wait: the next poll waits again for the rest of the idle wait.
    if (cut && idleWait && run.PollsSinceInput == polls)
        run.PollsSinceInput = PollsBeforeIdleWait;
    else if (idleWait || run.PollsSinceInput != polls)
        run.IdleWaitEndUs = 0;
    if (EndSignal.load() || QuitSignals.load() >= 2) {
        EndSignal.store(false);   // acted on: a later run in the same process starts afresh
        QuitSignals.store(0);
        EndAbnormally(SignalEndExitCode);
    }
}

void NoteHostInput()
{
    Machine().Host.PollsSinceInput = 0;
    Machine().Host.IdleWaitEndUs = 0;
}

void WakePollsBy(uint64_t atUs)
{
    Machine().Host.WakeAtUs = atUs;
}

bool PollWaitIsIdle(int waitMs)
{
    const HostRunState& run = Machine().Host;
    return !run.WaitCut && (waitMs >= IdleWaitMs || (waitMs > 0 && run.IdleWaitEndUs != 0));
}

void ResetHostPacing()
{
    Machine().Host.PollsSinceInput = 0;
}

void RequestQuit()
{
    Machine().Host.QuitPending = true;
}

bool QuitRequested()
{
    return Machine().Host.QuitPending || QuitSignals.load() > 0;
}

void ClearQuitRequest()
{
    Machine().Host.QuitPending = false;
    QuitSignals.store(0);
}

void NoteQuitSignal()
{
    SignalsEver.fetch_add(1);
    QuitSignals.fetch_add(1);
}

void NoteEndSignal()
{
    EndSignal.store(true);
}

void SetEmergencyHook(void (*hook)())
{
    Machine().Host.EmergencyHook = hook;
    Machine().Host.EmergencyDone = false;
    Machine().Host.OrderlyEnd = false;
}

void RunEmergencyHook()
{
    if (Machine().Host.EmergencyDone || Machine().Host.EmergencyHook == nullptr)
        return;
    Machine().Host.EmergencyDone = true;
    try {
        Machine().Host.EmergencyHook();
    } catch (...) {
        // Called from C callbacks and at exit: nothing may leave it. The hook reports its own failures.
    }
}

void DisarmEmergencyHook()
{
    Machine().Host.EmergencyDone = true;
    Machine().Host.OrderlyEnd = true;
}

bool EndIsOrderly()
{
    return Machine().Host.OrderlyEnd;
}

void EndAbnormally(int code)
{
    RunEmergencyHook();
    ExitProgram(code);
}

void SetDisplayTitle(const std::string& title)
{
    if (title == Globals.Title)
        return;
    Globals.Title = title;
    Host().SetTitle(title);
}

const std::string& DisplayTitle()
{
    return Globals.Title;
}

void SetStartupHint(StartupHint hint)
{
    Globals.Hint = hint;
}

StartupHint CurrentStartupHint()
{
    return Globals.Hint;
}

void WriteErrorLine(const std::string& text)
{
    Globals.ErrorLines.push_back(text);
    Host().ErrorLine(text);
}

void ReplayErrorLines()
{
    for (const std::string& line : Globals.ErrorLines)
        Host().ErrorLine(line);
}
