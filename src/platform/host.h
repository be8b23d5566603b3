// The host table: everything the platform needs from the machine it runs on.
#pragma once
#include <cstdint>
#include <string>

struct HostInterface {
    const char* Name;
    void (*PumpEvents)(int waitMs);             // feed pending input to keyboard and mouse, waiting up to waitMs for some
    void (*Sleep)(uint32_t ms);                 // let up to ms pass while input is still collected; may end early on input
    uint64_t (*TicksUs)();                      // monotonic clock, microseconds
    bool (*ConsoleLine)(const std::string& cp437);  // one line on standard output; false on failure
    void (*ConsoleClear)();                     // clear the terminal, when standard output is one
    void (*ErrorLine)(const std::string& text); // one line on standard error, for host-level causes
    bool (*DetectMouse)();                      // a pointing device can be used
    bool (*DetectDisplay)();                    // a display that can show 640 x 480 in 16 colours
    bool (*EnterGraphics)();                    // show the emulated screen (open the window)
    void (*LeaveGraphics)();                    // back to the text console
};

void SetHost(const HostInterface* host);
const HostInterface& Host();

// Ending the program: unwinds to the entry point, which returns the code.
struct ProgramExit {
    int Code;
};
[[noreturn]] void ExitProgram(int code);

// Lets ms pass, however early the host's sleep ends.
void Delay(uint16_t ms);

// Called at every keyboard and mouse poll: pumps host events at a pace that keeps idle cost low.
void PollHost();
// Hosts call this for every input event, which restarts the fast polling phase.
void NoteHostInput();

// Pacing of PollHost: after input the loops poll flat out for a while, then each poll waits.
constexpr int FastPollCount = 40000;   // polls after the latest input that pump without waiting
constexpr int IdlePollWaitMs = 25;     // longest wait for input of each later poll, milliseconds
// Starts the pacing afresh, as at program start (a fast phase first).
void ResetHostPacing();

// A request from outside to end the program (window closed, SIGINT, SIGTERM).
void RequestQuit();
bool QuitRequested();
void ClearQuitRequest();

// The window title names the program and the document.
void SetDisplayTitle(const std::string& title);
const std::string& DisplayTitle();
