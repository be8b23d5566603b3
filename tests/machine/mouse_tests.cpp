// Mouse driver model and wrapper: reset, the hide counter, button codes, quick clicks and clamping.
#include <gtest/gtest.h>

#include <string>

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
