// Host table and headless host: poll pacing, script steps per poll, exhaustion, the clock and capture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "machine/host.h"
#include "hosts/host_headless.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "session/mouse_wrapper.h"
#include "session/typed_text.h"
#include "machine/vga.h"
#include "machine/machine.h"

namespace {

// A host that records the wait of every pump.
std::vector<int> PumpWaits;
void RecordPump(int waitMs)
{
    PumpWaits.push_back(waitMs);
}
void NoSleep(uint32_t) {}
uint64_t NoTicks()
{
    return 0;
}
bool NoLine(const std::string&)
{
    return true;
}
void NoClear() {}
void NoError(const std::string&) {}
bool NoDevice()
{
    return false;
}
void NoLeave() {}
std::string NoClipboard()
{
    return {};
}
void NoTitle(const std::string&) {}
void NoSaved(const std::string&, const std::vector<uint8_t>&) {}
const HostInterface RecordingHost{
    .Name = "recording",
    .PumpEvents = RecordPump,
    .Sleep = NoSleep,
    .TicksUs = NoTicks,
    .ConsoleLine = NoLine,
    .ConsoleClear = NoClear,
    .ErrorLine = NoError,
    .DetectMouse = NoDevice,
    .DetectDisplay = NoDevice,
    .EnterGraphics = NoDevice,
    .LeaveGraphics = NoLeave,
    .ClipboardText = NoClipboard,
    .SetClipboardText = NoTitle,
    .SetClipboardLines = nullptr,
    .ClipboardLines = nullptr,
    .SetTitle = NoTitle,
    .FileSaved = NoSaved,
    .FileKept = nullptr,
};

class PacingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PumpWaits.clear();
        SetHost(&RecordingHost);
        ResetHostPacing();
    }
    void TearDown() override { HeadlessStart(); }
};

// Index of the first poll of each phase after input, and the wait each phase asks for.
constexpr size_t IdleWaitPoll = PollsBeforeIdleWait;
constexpr size_t FirstFreePoll = IdleWaitPoll + 1;
constexpr size_t FirstLongPoll = FirstFreePoll + FreePollCount;

TEST_F(PacingTest, AfterInputOnePollTakesEventsThenOneWaitsThenTheFreePollsThenLongWaits)
{
    NoteHostInput();
    for (size_t i = 0; i < FirstLongPoll + 3; ++i)
        PollHost();
    ASSERT_EQ(PumpWaits.size(), FirstLongPoll + 3);
    EXPECT_EQ(PumpWaits[0], 0);
    EXPECT_EQ(PumpWaits[IdleWaitPoll - 1], 0);
    EXPECT_EQ(PumpWaits[IdleWaitPoll], IdleWaitMs);
    EXPECT_EQ(PumpWaits[FirstFreePoll], NoPumpWait);
    EXPECT_EQ(PumpWaits[FirstLongPoll - 1], NoPumpWait);
    EXPECT_EQ(PumpWaits[FirstLongPoll], LongWaitMs);
    EXPECT_EQ(PumpWaits.back(), LongWaitMs);
}

TEST_F(PacingTest, InputRestartsThePacingFromAnyPhase)
{
    for (size_t restartAt : {size_t(1), IdleWaitPoll + 1, FirstFreePoll + 5, FirstLongPoll + 2}) {
        SCOPED_TRACE(restartAt);
        ResetHostPacing();
        for (size_t i = 0; i < restartAt; ++i)
            PollHost();
        NoteHostInput();
        PumpWaits.clear();
        for (size_t i = 0; i <= IdleWaitPoll; ++i)
            PollHost();
        EXPECT_EQ(PumpWaits.front(), 0);
        EXPECT_EQ(PumpWaits.back(), IdleWaitMs);
    }
}

TEST_F(PacingTest, InputStillWaitingNeverWaitsAndRestartsThePacing)
{
    // A key in the buffer or a button held: the poll takes events without waiting, and the idle
    // wait comes only after the polls that follow it.
    for (size_t i = 0; i < FirstLongPoll + 1; ++i)
        PollHost();
    PumpWaits.clear();
    for (int i = 0; i < 5; ++i)
        PollHost(true);
    for (size_t i = 0; i <= IdleWaitPoll; ++i)
        PollHost();
    EXPECT_EQ(PumpWaits, (std::vector<int>{0, 0, 0, 0, 0, 0, IdleWaitMs}));
}

// What reached the mouse driver between two polls, outside any pump (in the browser, input
// comes in whenever the program lets the page run, as during a file's flush to the store).
struct BetweenPollsCase {
    const char* Name;         // readable case name
    void (*Input)();          // the driver calls the host made
    std::vector<int> Waits;   // the waits of the main loop's next pass: the key test, the mouse read
    uint8_t Button;           // what the mouse read gives
    int16_t X, Y;             // and where
};

// A host whose waits end with the user's next input: the pointer moves on to another button.
void MovingOnPump(int waitMs)
{
    PumpWaits.push_back(waitMs);
    if (waitMs > 0) {
        MouseDriverMove(116, 68);
        NoteHostInput();
    }
}
const HostInterface MovingOnHost = [] {
    HostInterface host = RecordingHost;
    host.Name = "moving on";
    host.PumpEvents = MovingOnPump;
    return host;
}();

class BetweenPollsTest : public PacingTest, public testing::WithParamInterface<BetweenPollsCase> {};

TEST_P(BetweenPollsTest, APressNotReadYetIsReadAtOnceWhereItWasMade)
{
    SetHost(&MovingOnHost);
    Machine().Mouse.Installed = true;
    for (size_t i = 0; i < FirstLongPoll + 1; ++i)
        PollHost();
    GetParam().Input();
    NoteHostInput();
    PumpWaits.clear();
    EXPECT_FALSE(KeyWaiting());
    MouseState mouse;
    MouseRead(mouse.X, mouse.Y, mouse.Button);
    EXPECT_EQ(PumpWaits, GetParam().Waits);
    EXPECT_EQ(mouse.Button, GetParam().Button);
    EXPECT_EQ(mouse.X, GetParam().X);
    EXPECT_EQ(mouse.Y, GetParam().Y);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BetweenPollsTest,
                         testing::Values(BetweenPollsCase{"quick_click",
                                                          [] {
                                                              MouseDriverMove(588, 72);
                                                              MouseDriverButton(0, true);
                                                              MouseDriverButton(0, false);
                                                          },
                                                          {0, 0},
                                                          ButtonLeft,
                                                          588,
                                                          72},
                                         BetweenPollsCase{"quick_right_click",
                                                          [] {
                                                              MouseDriverMove(588, 72);
                                                              MouseDriverButton(1, true);
                                                              MouseDriverButton(1, false);
                                                          },
                                                          {0, 0},
                                                          ButtonRight,
                                                          588,
                                                          72},
                                         BetweenPollsCase{"button_still_down",
                                                          [] {
                                                              MouseDriverMove(588, 72);
                                                              MouseDriverButton(0, true);
                                                          },
                                                          {0, 0},
                                                          ButtonLeft,
                                                          588,
                                                          72},
                                         BetweenPollsCase{"a_move_alone_leaves_the_idle_wait",
                                                          [] { MouseDriverMove(588, 72); },
                                                          {0, IdleWaitMs},
                                                          ButtonNone,
                                                          116,
                                                          68}),
                         [](const testing::TestParamInfo<BetweenPollsCase>& test) {
                             return std::string(test.param.Name);
                         });

TEST_F(PacingTest, FifteenThousandIdlePassesAfterInputWaitOnceAndNeverLong)
{
    // A main-loop pass polls twice: the key test and the mouse read. The file-length refresh after
    // 15000 idle passes comes within one idle wait of the input, well inside 1.5 s.
    static_assert(IdleWaitMs <= 1200);
    NoteHostInput();
    for (int pass = 0; pass < 15001; ++pass) {
        PollHost();
        PollHost();
    }
    int waits = 0;
    for (int wait : PumpWaits) {
        ASSERT_LE(wait, IdleWaitMs);
        waits += wait > 0;
    }
    EXPECT_EQ(waits, 1);
}

// A host whose clock moves on by each wait, and which may bring input in one of them.
uint64_t ClockUs = 0;
size_t InputAtPump = SIZE_MAX;   // the pump, counted from 0, in which input comes
std::vector<bool> PumpIdle;      // for each pump, whether its wait counted as an idle one
void ClockPump(int waitMs)
{
    if (PumpWaits.size() == InputAtPump) {
        ClockUs += 1000;   // the input comes 1 ms into the wait
        NoteHostInput();
    } else if (waitMs > 0) {
        ClockUs += static_cast<uint64_t>(waitMs) * 1000;
    }
    PumpWaits.push_back(waitMs);
    PumpIdle.push_back(PollWaitIsIdle(waitMs));
}
uint64_t ClockTicks()
{
    return ClockUs;
}
const HostInterface ClockHost = [] {
    HostInterface host = RecordingHost;
    host.Name = "clock";
    host.PumpEvents = ClockPump;
    host.TicksUs = ClockTicks;
    return host;
}();

// A wake-up asked for after input, and the waits of the polls that follow.
struct WakeCase {
    const char* Name;         // readable case name
    int64_t WakeMs;           // the wake-up, from the input; 0 for none
    size_t SkipPolls;         // polls left out of Waits (and before the wake-up is asked for)
    size_t InputAt;           // the recorded poll in which input comes; SIZE_MAX for none
    std::vector<int> Waits;   // the waits of the polls after the skipped ones
};

class WakeTest : public PacingTest, public testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, CutsOneWaitShortAndKeepsThePacing)
{
    SetHost(&ClockHost);
    ClockUs = 10000000;
    InputAtPump = SIZE_MAX;
    NoteHostInput();
    for (size_t i = 0; i < GetParam().SkipPolls; ++i)
        PollHost();
    PumpWaits.clear();
    InputAtPump = GetParam().InputAt;
    if (GetParam().WakeMs != 0)
        WakePollsBy(static_cast<uint64_t>(static_cast<int64_t>(ClockUs) + GetParam().WakeMs * 1000));
    for (size_t i = 0; i < GetParam().Waits.size(); ++i)
        PollHost();
    EXPECT_EQ(PumpWaits, GetParam().Waits);
    WakePollsBy(0);
}

TEST_F(PacingTest, OnlyTheRestOfAnIdleWaitCutShortCountsAsIdle)
{
    SetHost(&ClockHost);
    ClockUs = 10000000;
    InputAtPump = SIZE_MAX;
    NoteHostInput();
    WakePollsBy(ClockUs + 400000);
    PumpWaits.clear();
    PumpIdle.clear();
    for (int i = 0; i < 4; ++i)
        PollHost();
    WakePollsBy(0);
    EXPECT_EQ(PumpWaits, (std::vector<int>{0, 400, 600, NoPumpWait}));
    EXPECT_EQ(PumpIdle, (std::vector<bool>{false, false, true, false}));
}

INSTANTIATE_TEST_SUITE_P(
    Wakes, WakeTest,
    testing::Values(
        WakeCase{"none", 0, 0, SIZE_MAX, {0, IdleWaitMs, NoPumpWait}},
        WakeCase{"inside_the_idle_wait_which_then_goes_on", 400, 0, SIZE_MAX, {0, 400, 600, NoPumpWait}},
        WakeCase{"after_the_idle_wait", 1500, 0, SIZE_MAX, {0, IdleWaitMs, NoPumpWait}},
        WakeCase{"already_past", -1, 0, SIZE_MAX, {0, IdleWaitMs, NoPumpWait}},
        WakeCase{
            "input_in_the_cut_wait_starts_afresh_and_the_wake_up_stays", 400, 0, 1, {0, 400, 0, 399, 601, NoPumpWait}},
        WakeCase{"in_a_long_wait_only_once", 5000, FirstLongPoll, SIZE_MAX, {5000, LongWaitMs, LongWaitMs}}),
    [](const testing::TestParamInfo<WakeCase>& test) { return std::string(test.param.Name); });

TEST_F(PacingTest, AQuitSignalInALongWaitMakesTheNextPollsOfThatPassWaitNoMore)
{
    // Each round: a signal in a long wait, then the quit dialog answers "Non". The signal of every
    // round, not only the first one, must keep the other poll of that pass from waiting a minute.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        for (size_t i = 0; i <= FirstLongPoll; ++i)
            PollHost();
        ASSERT_EQ(PumpWaits.back(), LongWaitMs);
        NoteQuitSignal();   // as from a signal handler, during the wait of a poll: it wakes that wait
        PollHost();         // the other poll of the same main-loop pass
        EXPECT_EQ(PumpWaits.back(), 0);
        EXPECT_TRUE(QuitRequested());
        ClearQuitRequest();
    }
}

TEST_F(PacingTest, SecondQuitSignalOrAnEndSignalEndsAtTheNextPollWithTheEmergencyHook)
{
    static int hookRuns = 0;
    hookRuns = 0;
    for (void (*signals)() : {+[] {
                                  NoteQuitSignal();
                                  NoteQuitSignal();
                              },
                              +[] { NoteEndSignal(); }}) {
        SetEmergencyHook([] { hookRuns++; });
        signals();
        try {
            PollHost();
            ADD_FAILURE() << "the poll did not end the program";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.Code, SignalEndExitCode);
        }
        EXPECT_FALSE(QuitRequested());
        PollHost();   // acted on once: the next poll goes on
    }
    EXPECT_EQ(hookRuns, 2);
    RunEmergencyHook();   // at most once per run
    EXPECT_EQ(hookRuns, 2);
    SetEmergencyHook(nullptr);
}

TEST(HostTest, ExitProgramThrowsTheCode)
{
    try {
        ExitProgram(42);
        FAIL();
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.Code, 42);
    }
}

// The window title is checked where the editor sets it (the commands' tests); storing a string
// and reading it back would only restate the code.
TEST(HostTest, QuitRequestIsTakenAtThePollAndCleared)
{
    HeadlessStart();
    EXPECT_FALSE(QuitRequested());
    ScriptQuitRequest();
    ScriptIdle(1);
    EXPECT_EQ(ScriptStepsLeft(), 2u);
    PollHost();
    EXPECT_TRUE(QuitRequested());
    ClearQuitRequest();
    EXPECT_FALSE(QuitRequested());
}

TEST(HeadlessTest, StepsAreCountedPerPoll)
{
    HeadlessStart();
    InstallTypedText();
    ScriptText("ab\xC3\xA9");   // three characters
    ScriptClick(10, 20);        // move, down, up
    ScriptIdle(4);
    ScriptKey('c');
    ScriptExtendedKey(ScanDown);
    ScriptBreak();
    ScriptMouseMove(1, 1);
    ScriptMouseButton(1, true);
    EXPECT_EQ(ScriptStepsLeft(), 3u + 3u + 4u + 5u);
    for (size_t left = ScriptStepsLeft(); left > 0; --left) {
        PollHost();
        EXPECT_EQ(ScriptStepsLeft(), left - 1);
    }
    EXPECT_THROW(PollHost(), ScriptExhausted);
    EXPECT_THROW(PollHost(), ScriptExhausted);
    ScriptIdle(0);
    EXPECT_THROW(PollHost(), ScriptExhausted);
}

TEST(HeadlessTest, ButtonStaysDownUntilItsUpStep)
{
    HeadlessStart();
    ASSERT_TRUE(MouseReset());
    ScriptClick(30, 40);
    ScriptMouseButton(1, true);
    ScriptIdle(2);
    ScriptMouseButton(1, false);
    ScriptIdle(1);
    std::vector<uint8_t> seen;
    int16_t x = 0, y = 0;
    uint8_t button = ButtonNone;
    while (ScriptStepsLeft() > 0) {
        MouseRead(x, y, button);
        seen.push_back(button);
    }
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(seen, (std::vector<uint8_t>{ButtonNone, ButtonLeft, ButtonNone, ButtonRight, ButtonRight, ButtonRight,
                                          ButtonNone, ButtonNone}));
}

TEST(HeadlessTest, ClockAdvancesPerPollAndByDelayWithoutTakingSteps)
{
    HeadlessStart();
    ScriptIdle(20);
    for (int i = 0; i < 20; ++i)
        PollHost();
    // Within those polls, the one after the first waited for input that did not come.
    EXPECT_EQ(HeadlessClockMs(), 20 * HeadlessPollUs / 1000 + IdleWaitMs);
    ScriptIdle(1);
    Delay(200);
    EXPECT_EQ(ScriptStepsLeft(), 1u);
    EXPECT_EQ(HeadlessClockMs(), 201u + IdleWaitMs);
}

TEST(HeadlessTest, IdlePollsAddTheWaitTheyAskForAndEveryPollTakesItsStep)
{
    HeadlessStart();
    const size_t polls = FirstLongPoll + 10;
    ScriptIdle(int(polls));
    for (size_t i = 0; i < polls; ++i)
        PollHost();
    EXPECT_EQ(ScriptStepsLeft(), 0u);
    EXPECT_EQ(HeadlessClockMs(), (polls * HeadlessPollUs) / 1000 + IdleWaitMs + 10u * LongWaitMs);
    // A poll that brings input does not wait, nor does the one after it.
    ScriptKey('a');
    ScriptIdle(1);
    uint64_t before = HeadlessClockMs();
    PollHost();
    PollHost();
    EXPECT_LE(HeadlessClockMs() - before, 1u);
}

TEST(HeadlessTest, StartResetsEveryDevice)
{
    HeadlessStart();
    KeyboardPut('a', 0);
    RequestQuit();
    ScriptIdle(5);
    PollHost();
    Host().ConsoleLine("line");
    Host().ErrorLine("error");
    Host().ConsoleClear();
    MouseDriverMove(5, 5);

    HeadlessConfig config;
    config.MousePresent = false;
    HeadlessStart(config);
    EXPECT_EQ(ScriptStepsLeft(), 0u);
    EXPECT_EQ(HeadlessClockMs(), 0u);
    EXPECT_FALSE(QuitRequested());
    EXPECT_TRUE(HeadlessConsole().empty());
    EXPECT_TRUE(HeadlessErrors().empty());
    EXPECT_EQ(HeadlessConsoleClears(), 0);
    EXPECT_FALSE(Machine().Mouse.Installed);
    EXPECT_EQ(Machine().Mouse.X, 0);
    EXPECT_STREQ(Host().Name, "headless");
    EXPECT_FALSE(Host().DetectMouse());
    ScriptIdle(1);
    EXPECT_FALSE(KeyWaiting());
}

TEST(HeadlessTest, DeviceSettingsReachTheHostTable)
{
    HeadlessConfig config;
    config.DisplayPresent = false;
    config.DisplayOpens = false;
    HeadlessStart(config);
    EXPECT_TRUE(Host().DetectMouse());
    EXPECT_FALSE(Host().DetectDisplay());
    EXPECT_FALSE(Host().EnterGraphics());
    HeadlessStart();
    EXPECT_TRUE(Host().DetectDisplay());
    EXPECT_TRUE(Host().EnterGraphics());
}

TEST(HeadlessTest, FrameReadsAndSavesTheEmulatedScreen)
{
    HeadlessStart();
    VgaStorePixel(0, 0, 15);
    VgaStorePixel(639, 479, 1);
    EXPECT_EQ(FramePixel(0, 0), 15);
    EXPECT_EQ(FramePixel(1, 0), 0);
    EXPECT_EQ(FramePixel(639, 479), 1);

    std::string path = ::testing::TempDir() + "nledit-frame.ppm";
    ASSERT_TRUE(SaveFramePpm(path));
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    std::string header = "P6\n640 480\n255\n";
    ASSERT_EQ(data.size(), header.size() + 640u * 480u * 3u);
    EXPECT_EQ(data.substr(0, header.size()), header);
    auto rgb = [&](size_t pixel) {
        size_t at = header.size() + pixel * 3;
        return (uint32_t(uint8_t(data[at])) << 16) | (uint32_t(uint8_t(data[at + 1])) << 8) | uint8_t(data[at + 2]);
    };
    EXPECT_EQ(rgb(0), VgaPalette[15]);
    EXPECT_EQ(rgb(1), VgaPalette[0]);
    EXPECT_EQ(rgb(640u * 480u - 1), VgaPalette[1]);
    EXPECT_FALSE(SaveFramePpm("/nonexistent-folder/frame.ppm"));
}

}   // namespace
