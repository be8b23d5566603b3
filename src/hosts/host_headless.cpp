// Headless host: scripted input taken one step per poll, a virtual clock, captured console lines.
#include "hosts/host_headless.h"

#include <deque>
#include <fstream>

#include "machine/console.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/mouse.h"
#include "machine/vga.h"
#include "printable/printable.h"

namespace {

enum class StepKind : uint8_t {
    Key,
    HostEvent,
    Break,
    Move,
    Button,
    QuickClick,
    Wheel,
    Idle,
    Quit,
    QuitSignal,
    EndSignal,
    Modifiers
};

// One scripted step; an idle step stands for Count polls that bring nothing.
struct ScriptStep {
    StepKind Kind = StepKind::Idle;
    uint8_t Character = 0;   // Key: character code (0 for an extended key); Modifiers: the modifiers
    uint8_t Scan = 0;        // Key: scan code
    HostKeyEvent Event;      // HostEvent: the event handed to the keyboard
    int X = 0, Y = 0;    // Move: pointer position, screen pixels; Button and QuickClick: X is the bit; Wheel: X notches
    bool Down = false;   // Button: pressed rather than released
    size_t Count = 1;    // Idle: polls left in this step
};

struct HeadlessState {
    HeadlessConfig Config;                  // devices present
    std::deque<ScriptStep> Script;          // steps still to take
    size_t StepsLeft = 0;                   // polls the script still feeds
    uint64_t ClockUs = 0;                   // virtual time, microseconds
    std::vector<std::string> Console;       // lines written to standard output, code page 437
    std::vector<std::string> Errors;        // lines written to standard error
    int Clears = 0;                         // times the terminal was cleared
    void (*PollHook)() = nullptr;           // called at every poll before its step, or none
    std::string Clipboard;                  // the clipboard's text, UTF-8
    std::string ClipboardLines;             // its second type: whole lines in nltool's text form, or empty
    std::vector<std::string> Titles;        // every window title given, in order
    std::vector<HeadlessSavedFile> Saved;   // files the host was told of as saved
};

HeadlessState Headless;

ScriptStep Step(StepKind kind)
{
    ScriptStep step;
    step.Kind = kind;
    return step;
}

void AddStep(const ScriptStep& step, size_t polls = 1)
{
    Headless.Script.push_back(step);
    Headless.StepsLeft += polls;
}

// Takes one step; returns whether it brought input.
bool TakeStep()
{
    ScriptStep& step = Headless.Script.front();
    bool input = true;
    switch (step.Kind) {
    case StepKind::Key: KeyboardPut(step.Character, step.Scan); break;
    case StepKind::HostEvent: KeyboardHostEvent(step.Event); break;
    case StepKind::Break: KeyboardPutBreak(); break;
    case StepKind::Move: MouseDriverMove(step.X, step.Y); break;
    case StepKind::Button: MouseDriverButton(step.X, step.Down); break;
    case StepKind::QuickClick:
        MouseDriverButton(step.X, true);
        MouseDriverButton(step.X, false);
        break;
    case StepKind::Wheel: KeyboardWheel(step.X); break;
    case StepKind::Quit: RequestQuit(); break;
    case StepKind::QuitSignal: NoteQuitSignal(); break;
    case StepKind::EndSignal: NoteEndSignal(); break;
    case StepKind::Modifiers: KeyboardSetModifiers(step.Character); break;
    case StepKind::Idle: input = false; break;
    }
    --Headless.StepsLeft;
    if (step.Kind != StepKind::Idle || --step.Count == 0)
        Headless.Script.pop_front();
    return input;
}

void HeadlessPump(int waitMs)
{
    if (Headless.PollHook != nullptr)
        Headless.PollHook();
    if (Headless.Script.empty())
        throw ScriptExhausted{};
    bool input = TakeStep();
    Headless.ClockUs += HeadlessPollUs;
    if (input)
        NoteHostInput();
    else if (waitMs > 0)
        Headless.ClockUs += static_cast<uint64_t>(waitMs) * 1000;
}

void HeadlessSleep(uint32_t ms)
{
    Headless.ClockUs += static_cast<uint64_t>(ms) * 1000;
}

uint64_t HeadlessTicks()
{
    return Headless.ClockUs;
}

bool HeadlessConsoleLine(const std::string& cp437)
{
    if (Headless.Config.ConsoleFails)
        return false;
    Headless.Console.push_back(cp437);
    return true;
}

void HeadlessConsoleClear()
{
    ++Headless.Clears;
}

void HeadlessErrorLine(const std::string& text)
{
    Headless.Errors.push_back(Printable(text, ShownLineLimit));   // as a terminal would get it
}

bool HeadlessDetectMouse()
{
    return Headless.Config.MousePresent;
}

bool HeadlessDetectDisplay()
{
    return Headless.Config.DisplayPresent;
}

bool HeadlessEnterGraphics()
{
    return Headless.Config.DisplayOpens;
}

void HeadlessLeaveGraphics() {}

std::string HeadlessClipboardText()
{
    return Headless.Clipboard;
}

void HeadlessSetTitle(const std::string& utf8)
{
    Headless.Titles.push_back(utf8);
}

void HeadlessFileSaved(const std::string& name, const std::vector<uint8_t>& bytes)
{
    Headless.Saved.push_back(HeadlessSavedFile{name, bytes});
}

const HostInterface HeadlessHost{
    .Name = "headless",
    .PumpEvents = HeadlessPump,
    .Sleep = HeadlessSleep,
    .TicksUs = HeadlessTicks,
    .ConsoleLine = HeadlessConsoleLine,
    .ConsoleClear = HeadlessConsoleClear,
    .ErrorLine = HeadlessErrorLine,
    .DetectMouse = HeadlessDetectMouse,
    .DetectDisplay = HeadlessDetectDisplay,
    .EnterGraphics = HeadlessEnterGraphics,
    .LeaveGraphics = HeadlessLeaveGraphics,
    .ClipboardText = HeadlessClipboardText,
    .SetClipboardText = HeadlessSetClipboard,
    .SetClipboardLines = HeadlessSetClipboardLines,
    .ClipboardLines = HeadlessClipboardLines,
    .SetTitle = HeadlessSetTitle,
    .FileSaved = HeadlessFileSaved,
    .FileKept = nullptr,
};

}   // namespace

void HeadlessStart(const HeadlessConfig& config)
{
    Headless = HeadlessState{};
    Headless.Config = config;
    MachineConfig machine;
    machine.MousePresent = config.MousePresent;
    ResetMachine(machine);
    SetHost(&HeadlessHost);
}

void ScriptKey(uint8_t character)
{
    ScriptStep step = Step(StepKind::Key);
    step.Character = character;
    AddStep(step);
}

void ScriptExtendedKey(uint8_t scan)
{
    ScriptStep step = Step(StepKind::Key);
    step.Scan = scan;
    AddStep(step);
}

void ScriptText(const std::string& utf8)
{
    // One step per character, as the installed text-to-code function splits the text.
    for (const TypedChar& typed : TextToCodes(utf8)) {
        HostKeyEvent event;
        event.IsText = true;
        event.Text = utf8.substr(typed.Offset, typed.Length);
        ScriptHostKey(event);
    }
}

void ScriptHostKey(const HostKeyEvent& event)
{
    ScriptStep step = Step(StepKind::HostEvent);
    step.Event = event;
    AddStep(step);
}

void ScriptModifiers(uint8_t mods)
{
    ScriptStep step = Step(StepKind::Modifiers);
    step.Character = mods;
    AddStep(step);
}

void ScriptBreak()
{
    AddStep(Step(StepKind::Break));
}

void ScriptMouseMove(int x, int y)
{
    ScriptStep step = Step(StepKind::Move);
    step.X = x;
    step.Y = y;
    AddStep(step);
}

void ScriptMouseButton(int bit, bool down)
{
    ScriptStep step = Step(StepKind::Button);
    step.X = bit;
    step.Down = down;
    AddStep(step);
}

void ScriptClick(int x, int y, int bit)
{
    ScriptMouseMove(x, y);
    ScriptMouseButton(bit, true);
    ScriptMouseButton(bit, false);
}

void ScriptQuickClick(int x, int y, int bit)
{
    ScriptMouseMove(x, y);
    ScriptStep step = Step(StepKind::QuickClick);
    step.X = bit;
    AddStep(step);
}

void ScriptIdle(int polls)
{
    if (polls <= 0)
        return;
    ScriptStep step = Step(StepKind::Idle);
    step.Count = static_cast<size_t>(polls);
    AddStep(step, step.Count);
}

void ScriptWheel(int notches)
{
    ScriptStep step = Step(StepKind::Wheel);
    step.X = notches;
    AddStep(step);
}

void ScriptQuitRequest()
{
    AddStep(Step(StepKind::Quit));
}

void ScriptQuitSignal()
{
    AddStep(Step(StepKind::QuitSignal));
}

void ScriptEndSignal()
{
    AddStep(Step(StepKind::EndSignal));
}

void SetHeadlessPollHook(void (*hook)())
{
    Headless.PollHook = hook;
}

size_t ScriptStepsLeft()
{
    return Headless.StepsLeft;
}

uint64_t HeadlessClockMs()
{
    return Headless.ClockUs / 1000;
}

std::vector<std::string> HeadlessConsole()
{
    return Headless.Console;
}

int HeadlessConsoleClears()
{
    return Headless.Clears;
}

std::vector<std::string> HeadlessErrors()
{
    return Headless.Errors;
}

void HeadlessSetClipboard(const std::string& utf8)
{
    Headless.Clipboard = utf8;
    Headless.ClipboardLines.clear();
}

void HeadlessSetClipboardLines(const std::string& utf8, const std::string& lines)
{
    Headless.Clipboard = utf8;
    Headless.ClipboardLines = lines;
}

std::string HeadlessClipboardLines()
{
    return Headless.ClipboardLines;
}

std::vector<std::string> HeadlessTitles()
{
    return Headless.Titles;
}

std::vector<HeadlessSavedFile> HeadlessSavedFiles()
{
    return Headless.Saved;
}

uint8_t FramePixel(int x, int y)
{
    return VgaPixel(x, y);
}

bool SaveFramePpm(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out << "P6\n" << ScreenWidth << ' ' << ScreenHeight << "\n255\n";
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            uint32_t rgb = VgaPalette[VgaPixel(x, y) & 15];
            char pixel[3] = {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8), static_cast<char>(rgb)};
            out.write(pixel, 3);
        }
    return static_cast<bool>(out);
}
