// The host table: everything the platform needs from the machine it runs on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HostInterface {
    const char* Name;
    void (*PumpEvents)(
        int waitMs);   // feed pending input to keyboard and mouse, waiting up to waitMs for some; NoPumpWait: may skip
    void (*Sleep)(uint32_t ms);   // let up to ms pass while input is still collected; may end early on input
    uint64_t (*TicksUs)();        // monotonic clock, microseconds
    bool (*ConsoleLine)(const std::string& cp437);       // one line on standard output; false on failure
    void (*ConsoleClear)();                              // clear the terminal, when standard output is one
    void (*ErrorLine)(const std::string& text);          // one line on standard error, for host-level causes
    bool (*DetectMouse)();                               // a pointing device can be used
    bool (*DetectDisplay)();                             // a display that can show 640 x 480 in 16 colours
    bool (*EnterGraphics)();                             // show the emulated screen (open the window)
    void (*LeaveGraphics)();                             // back to the text console
    std::string (*ClipboardText)();                      // the clipboard's text as UTF-8, empty when there is none
    void (*SetClipboardText)(const std::string& utf8);   // puts UTF-8 text on the clipboard (a copy or a cut)
    // Where the clipboard holds a second type beside the text (X11, the browser): a copy of whole
    // lines puts the text and, as that type, the same lines in nltool's text form with their
    // attributes (SetClipboardLines); ClipboardLines gives that form back, empty when the
    // clipboard holds none (text another program copied). Both null where the clipboard never
    // holds a second type (Windows): there SetClipboardText takes every copy; a host that finds
    // only at run time that it cannot (SDL off X11) puts the text alone and gives no lines.
    void (*SetClipboardLines)(const std::string& utf8, const std::string& lines);
    std::string (*ClipboardLines)();
    void (*SetTitle)(const std::string& utf8);   // the window's title, now or when the window opens
    // A file was written whole and safely with these bytes (a save of the document or the font).
    void (*FileSaved)(const std::string& name, const std::vector<uint8_t>& bytes);
    // A file of the editor's own (its recovery file) was written or removed; may be null. A host
    // that keeps its files in a store of its own makes the change last there.
    void (*FileKept)(const std::string& name);
};

// What the host side keeps for one run of the machine, a part of its value (machine.h): reset
// with it, while the host table, the title and the error lines stay.
struct HostRunState {
    int PollsSinceInput;       // polls since the latest input, which pace the next one
    bool QuitPending;          // the window's close asked to end the program
    void (*EmergencyHook)();   // writes the unsaved work; null when none is installed
    bool EmergencyDone;        // the hook has run, or the end is orderly
    bool OrderlyEnd;           // DisarmEmergencyHook marked the end as orderly
    uint64_t WakeAtUs;         // a waiting poll comes back by this moment (TicksUs) without input; 0: none
    uint64_t IdleWaitEndUs;    // the end of the idle wait that a wake-up cut short, for its rest; 0: none
    bool WaitCut;              // the wait the host makes now ends at the wake-up, before its own end
};

void SetHost(const HostInterface* host);
const HostInterface& Host();

// Ending the program: unwinds to the entry point, which returns the code.
struct ProgramExit {
    int Code;
};
[[noreturn]] void ExitProgram(int code);
// Exit code of a start-up refusal (a missing or bad font, a file that is not a document, no
// display or mouse), so that scripts and launchers see that the editor did not start.
constexpr int RefusalExitCode = 1;

// Lets ms pass, however early the host's sleep ends.
void Delay(uint16_t ms);

// Called at every keyboard and mouse poll: takes host events at a pace that keeps idle cost low.
// inputWaiting: the caller still has input to act on (a key in the buffer, a button down), so
// the poll must not wait.
void PollHost(bool inputWaiting = false);
// Hosts call this for every input event, which starts the pacing afresh.
void NoteHostInput();

// Pacing of PollHost. The poll right after input takes events without waiting, so the loop acts
// on what came; the next one, when nothing came, waits up to IdleWaitMs for input (input ends the
// wait at once); the FreePollCount polls after it neither wait nor take events, so that the idle
// passes the loops count (15000 of the main loop's, two polls each) run out within milliseconds;
// every later poll waits up to LongWaitMs, as a program that only waits for input: input, a quit
// signal or a due present ends it, so an idle program wakes about once a minute.
constexpr int PollsBeforeIdleWait = 1;   // polls after input that take events without waiting
constexpr int IdleWaitMs = 1000;         // longest wait of the first idle poll, milliseconds
constexpr int FreePollCount = 32000;     // polls after that wait that neither wait nor take events
constexpr int LongWaitMs = 60000;        // longest wait of every later poll, milliseconds
constexpr int NoPumpWait = -1;           // PumpEvents argument of a poll that need not take events
static_assert(FreePollCount > 2 * 15000, "the main loop's idle passes end within the free polls");
// Starts the pacing afresh, as at program start.
void ResetHostPacing();
// Asks the polls to come back by the moment atUs (TicksUs), input or not: the first wait that
// would last past it is cut short there, and later ones are not (0 asks nothing). An idle wait cut
// short goes on at the next poll for the rest of its time, so the pacing after input, and the
// idle passes it leads to, are as without it.
void WakePollsBy(uint64_t atUs);
// For a host, in PumpEvents: the wait it was asked for is one of the idle waits, which come only
// when the loops have nothing to do (the idle wait after input, or its rest after a wake-up, and
// the long waits), and not cut short by a wake-up.
bool PollWaitIsIdle(int waitMs);

// A request from outside to end the program: the window's close (RequestQuit) or a quit signal.
// The quit dialog answers it; its answer clears every request that came meanwhile.
void RequestQuit();
bool QuitRequested();
void ClearQuitRequest();

// Quit signals (SIGHUP, SIGINT, SIGTERM, or what the host takes as such). Both are safe to call
// from a signal handler. The first is a quit request; a second one before the quit dialog has
// answered the first means the program must go: the next poll ends it (EndAbnormally, code 1).
void NoteQuitSignal();
// A signal that ends the program at the next poll whatever the state (SIGQUIT).
void NoteEndSignal();
constexpr int SignalEndExitCode = 1;   // exit code of a program ended by signals

// Emergency copies of unsaved work. The editor installs one hook (SetEmergencyHook) that writes
// what is not saved beside its files and says so on standard error. Every way out except the
// orderly ones runs it first:
// - where the program can still unwind, call EndAbnormally(code) instead of ExitProgram(code);
// - on a path that cannot come back (a lost display, exit() called inside a library, a console
//   window closing), a host calls RunEmergencyHook() and then lets the process end.
// The hook runs at most once per run, never throws, and does nothing once DisarmEmergencyHook()
// has marked the end as orderly (the quit dialog's yes).
void SetEmergencyHook(void (*hook)());
void RunEmergencyHook();
void DisarmEmergencyHook();
// Whether DisarmEmergencyHook marked the end as orderly since the hook was set.
bool EndIsOrderly();
[[noreturn]] void EndAbnormally(int code);

// The window title names the program and the document.
void SetDisplayTitle(const std::string& title);
const std::string& DisplayTitle();

// What a start-up refusal may add for a user who started the editor from a desktop menu and reads
// its message in a message box rather than a terminal; the host words it, as it knows where the
// program is installed.
enum class StartupHint {
    None,          // the message says it all
    DefaultFont,   // no FONT. here: say where the default font is and that it goes beside the documents
};
void SetStartupHint(StartupHint hint);
StartupHint CurrentStartupHint();

// A line for standard error, kept so that it can be written again once the session's screen is gone.
void WriteErrorLine(const std::string& text);
// Writes every line given to WriteErrorLine so far again, in order.
void ReplayErrorLines();
