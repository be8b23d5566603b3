// Mouse driver model and wrapper: reset, the hide counter, button codes, quick clicks, presses
// reported where they were made, and clamping.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/host_headless.h"
#include "machine/mouse.h"
#include "session/mouse_wrapper.h"
#include "machine/vga.h"
#include "machine/machine.h"

namespace {

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessStart(); }
};

TEST_F(MouseTest, ResetFindsTheDriverHidesAndCentresThePointer)
{
    MouseDriverMove(10, 20);
    EXPECT_TRUE(MouseReset());
    EXPECT_EQ(Machine().Mouse.ShowLevel, -1);
    EXPECT_FALSE(MousePointerVisible());
    EXPECT_EQ(Machine().Mouse.X, 320);
    EXPECT_EQ(Machine().Mouse.Y, 240);
}

TEST_F(MouseTest, ResetWithoutADriverReportsNoneAndLeavesTheRegisters)
{
    HeadlessConfig config;
    config.MousePresent = false;
    HeadlessStart(config);
    EXPECT_FALSE(MouseReset());
    uint16_t ax = 3, bx = 0x1234, cx = 0x5678, dx = 0x9ABC;
    MouseInterrupt(ax, bx, cx, dx);
    EXPECT_EQ(bx, 0x1234);
    EXPECT_EQ(cx, 0x5678);
    EXPECT_EQ(dx, 0x9ABC);
}

TEST_F(MouseTest, PointerShowsOnlyWhenEveryHideIsMatched)
{
    ASSERT_TRUE(MouseReset());
    MouseShow();
    EXPECT_TRUE(MousePointerVisible());
    MouseHide();
    MouseHide();
    MouseShow();
    EXPECT_FALSE(MousePointerVisible());
    MouseShow();
    EXPECT_TRUE(MousePointerVisible());
    // A show too many does not bank a level: the next hide hides again.
    MouseShow();
    EXPECT_EQ(Machine().Mouse.ShowLevel, 0);
    MouseHide();
    EXPECT_FALSE(MousePointerVisible());
}

struct ButtonCase {
    uint16_t Held;      // driver button bits: 1 left, 2 right, 4 middle
    uint8_t Expected;   // button code after MouseRead, starting from 77
};

class MouseButtonTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MouseButtonTest, ButtonBitsMapToCodesAndOthersLeaveTheCode)
{
    HeadlessStart();
    ASSERT_TRUE(MouseReset());
    Machine().Mouse.Held = GetParam().Held;
    ScriptIdle(1);
    int16_t x = 0, y = 0;
    uint8_t button = 77;
    MouseRead(x, y, button);
    EXPECT_EQ(button, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(AllBx, MouseButtonTest,
                         ::testing::Values(ButtonCase{0, ButtonNone}, ButtonCase{1, ButtonLeft},
                                           ButtonCase{2, ButtonRight}, ButtonCase{3, ButtonBoth}, ButtonCase{4, 77},
                                           ButtonCase{5, 77}, ButtonCase{6, 77}, ButtonCase{7, 77}),
                         [](const ::testing::TestParamInfo<ButtonCase>& test) {
                             return "Bits" + std::to_string(test.param.Held);
                         });

TEST_F(MouseTest, MiddleButtonKeepsThePreviousCode)
{
    ASSERT_TRUE(MouseReset());
    ScriptMouseButton(0, true);    // left: code 0
    ScriptMouseButton(2, true);    // left and middle: code stays 0
    ScriptMouseButton(0, false);   // middle alone: code stays 0
    ScriptMouseButton(2, false);   // nothing: code 2
    int16_t x = 0, y = 0;
    uint8_t button = ButtonNone;
    std::vector<uint8_t> seen;
    for (int i = 0; i < 4; ++i) {
        MouseRead(x, y, button);
        seen.push_back(button);
    }
    EXPECT_EQ(seen, (std::vector<uint8_t>{ButtonLeft, ButtonLeft, ButtonLeft, ButtonNone}));
}

TEST_F(MouseTest, PressAndReleaseBetweenTwoPollsIsSeenByOnePoll)
{
    ASSERT_TRUE(MouseReset());
    MouseDriverButton(1, true);
    MouseDriverButton(1, false);
    ScriptIdle(2);
    int16_t x = 0, y = 0;
    uint8_t button = ButtonNone;
    MouseRead(x, y, button);
    EXPECT_EQ(button, ButtonRight);
    MouseRead(x, y, button);
    EXPECT_EQ(button, ButtonNone);
}

// Host input that arrives between two calls of function 3 (a loaded machine hands over a click
// and the motion after it at once), and what the two calls report.
struct HandedOver {
    const char* Name;
    std::vector<std::array<int, 3>> Input;   // {x, y, -1} a motion, {bit, down, 1} a button change
    std::array<uint16_t, 3> First;           // BX, CX, DX of the first call
    std::array<uint16_t, 3> Second;          // and of the one after it, with no input between
};

void PrintTo(const HandedOver& handed, std::ostream* out)
{
    *out << handed.Name;
}

class MouseHandedOverTest : public ::testing::TestWithParam<HandedOver> {};

TEST_P(MouseHandedOverTest, APressIsReportedWhereItWasMade)
{
    HeadlessStart();
    ASSERT_TRUE(MouseReset());
    for (const std::array<int, 3>& input : GetParam().Input) {
        if (input[2] < 0)
            MouseDriverMove(input[0], input[1]);
        else
            MouseDriverButton(input[0], input[1] != 0);
    }
    for (const std::array<uint16_t, 3>& expected : {GetParam().First, GetParam().Second}) {
        uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
        MouseInterrupt(ax, bx, cx, dx);
        EXPECT_EQ((std::array<uint16_t, 3>{bx, cx, dx}), expected)
            << (&expected == &GetParam().First ? "first" : "second");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MouseHandedOverTest,
    ::testing::Values(
        HandedOver{"MotionAlone", {{10, 20, -1}, {30, 40, -1}}, {0, 30, 40}, {0, 30, 40}},
        HandedOver{
            "ClickThenMotionAway", {{15, 20, -1}, {0, 1, 1}, {0, 0, 1}, {600, 135, -1}}, {1, 15, 20}, {0, 600, 135}},
        HandedOver{"PressThenDrag", {{15, 20, -1}, {0, 1, 1}, {78, 36, -1}}, {1, 15, 20}, {1, 78, 36}},
        HandedOver{"MotionThenClick", {{5, 5, -1}, {100, 200, -1}, {1, 1, 1}, {1, 0, 1}}, {2, 100, 200}, {0, 100, 200}},
        HandedOver{"TwoClicksTheFirstCounts",
                   {{50, 60, -1}, {0, 1, 1}, {0, 0, 1}, {70, 80, -1}, {1, 1, 1}, {1, 0, 1}, {90, 99, -1}},
                   {3, 50, 60},
                   {0, 90, 99}},
        HandedOver{"PressHeldWithoutMotion", {{0, 1, 1}}, {1, 320, 240}, {1, 320, 240}}),
    [](const ::testing::TestParamInfo<HandedOver>& test) { return std::string(test.param.Name); });

struct ClampCase {
    int X, Y;                   // position the host reports
    int16_t ExpectX, ExpectY;   // position the driver keeps
};

class MouseClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(MouseClampTest, PositionsStayOnTheScreen)
{
    HeadlessStart();
    ASSERT_TRUE(MouseReset());
    ScriptMouseMove(GetParam().X, GetParam().Y);
    int16_t x = -1, y = -1;
    uint8_t button = ButtonNone;
    MouseRead(x, y, button);
    EXPECT_EQ(x, GetParam().ExpectX);
    EXPECT_EQ(y, GetParam().ExpectY);
}

INSTANTIATE_TEST_SUITE_P(Edges, MouseClampTest,
                         ::testing::Values(ClampCase{-5, 900, 0, 479}, ClampCase{700, -1, 639, 0},
                                           ClampCase{639, 479, 639, 479}, ClampCase{0, 0, 0, 0},
                                           ClampCase{100000, -100000, 639, 0}, ClampCase{123, 45, 123, 45}),
                         [](const ::testing::TestParamInfo<ClampCase>& test) {
                             auto number = [](int v) {
                                 return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v);
                             };
                             return "At" + number(test.param.X) + "_" + number(test.param.Y);
                         });

TEST_F(MouseTest, ReadPollsTheHostOnceAndEndsWithTheScript)
{
    ASSERT_TRUE(MouseReset());
    ScriptMouseMove(5, 6);
    ScriptIdle(1);
    int16_t x = 0, y = 0;
    uint8_t button = ButtonNone;
    MouseRead(x, y, button);
    EXPECT_EQ(ScriptStepsLeft(), 1u);
    EXPECT_EQ(x, 5);
    MouseRead(x, y, button);
    EXPECT_EQ(ScriptStepsLeft(), 0u);
    EXPECT_THROW(MouseRead(x, y, button), ScriptExhausted);
}

TEST_F(MouseTest, ThePointerNeverTouchesVideoMemory)
{
    // The host draws the pointer over the picture: showing, moving and hiding it change no byte
    // of video memory and mark nothing for the host to convert.
    ASSERT_TRUE(MouseReset());
    Machine().Vga.Changed = false;
    MouseShow();
    MouseDriverMove(10, 10);
    MouseDriverMove(639, 479);
    MouseHide();
    MouseShow();
    ASSERT_TRUE(MouseReset());
    EXPECT_FALSE(Machine().Vga.Changed);
    for (int p = 0; p < 4; ++p)
        for (uint32_t offset = 0; offset < PlaneBytes; ++offset)
            ASSERT_EQ(Machine().Vga.Plane[p][offset], 0) << "plane " << p << " offset " << offset;
}

}   // namespace
