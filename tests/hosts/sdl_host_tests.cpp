// SDL host smoke tests on SDL's dummy video driver: start-up, polling, SIGTERM, console output.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "machine/console.h"
#include "graphics/graph.h"
#include "machine/host.h"
#include "hosts/file_chooser.h"
#include "hosts/host_sdl.h"
#include "machine/keyboard.h"
#include "session/mouse_wrapper.h"

namespace {

// An existing value is replaced on either platform; setenv needs its last argument to be 1 for
// that.
void SetEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

class SdlHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL reads this variable when its video part starts, so it must be set before the host is
        // installed.
        SetEnvironment("SDL_VIDEODRIVER", "dummy");
        SdlHostInstall();
        // The quit request outlives a test: without this, the one raised by the SIGTERM test would
        // still be pending in the next.
        ClearQuitRequest();
    }
    void TearDown() override
    {
        // Graphics are closed while the host still exists, and only if the test started them.
        if (GraphicsActive())
            CloseGraph();
        SdlHostShutdown();
    }
};

TEST_F(SdlHostTest, StartsGraphicsAndPollsWithoutInput)
{
    ASSERT_TRUE(MouseReset());
    int16_t driver = VgaDriver, mode = VgaHi;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), GrOk);
    MouseShow();
    EXPECT_FALSE(KeyWaiting());
    // Start values that the checks below would reject, so MouseRead must really write all three.
    int16_t x = -1, y = -1;
    uint8_t button = 77;
    MouseRead(x, y, button);
    EXPECT_EQ(button, ButtonNone);
    EXPECT_EQ(x, 320);   // centred by the reset
    EXPECT_EQ(y, 240);
    uint64_t before = Host().TicksUs();
    Delay(30);
    // Delay counts milliseconds and TicksUs microseconds. Only a lower bound is tested, because a
    // busy machine may take longer.
    EXPECT_GE(Host().TicksUs() - before, 30000u);
}

TEST_F(SdlHostTest, TerminationSignalBecomesAQuitRequest)
{
    ASSERT_TRUE(MouseReset());
    std::raise(SIGTERM);
    // SIGTERM would by default end the process, so reaching this loop already shows that it is
    // handled. The request may need some polling to appear; the limit of 100 turns a lost signal
    // into a failure instead of an endless loop.
    for (int i = 0; i < 100 && !QuitRequested(); ++i)
        KeyWaiting();
    EXPECT_TRUE(QuitRequested());
}

TEST_F(SdlHostTest, ConsoleLinesAreWrittenAsUtf8)
{
    ::testing::internal::CaptureStdout();
    // The text is in code page 437, where 0x82 is e acute. The letter e after it is written as
    // \x65 because a plain e would be read as one more digit of the escape.
    WriteLine(" Souris non d\x82tect\x82\x65 ...");
    WriteLine("");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " Souris non d\xC3\xA9tect\xC3\xA9\x65 ...\n\n");
    EXPECT_EQ(ConsoleIoResult(), 0);
}

#ifdef __linux__
TEST_F(SdlHostTest, NoDisplayMeansNoMouseWithOneReasonOnStandardError)
{
    unsetenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Copied before unsetenv, which may invalidate what getenv returned. Afterwards the two
    // pointers serve only to tell a variable that was unset from one that was empty.
    std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    bool found = MouseReset();
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string out = ::testing::internal::GetCapturedStdout();
    // The environment is put back before any check or skip can leave the test, so later tests see
    // it unchanged.
    if (display)
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (wayland)
        setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
    if (found)
        GTEST_SKIP() << "SDL found a display without X11 or Wayland";
    EXPECT_TRUE(out.empty());
    // SDL may print lines of its own first. The checks below ask that the program's message be the
    // last line and, as the first "nledit:" is also at this position, the only one.
    size_t last = err.rfind("nledit: no display");
    ASSERT_NE(last, std::string::npos) << err;
    EXPECT_EQ(err.find('\n', last), err.size() - 1);   // one line, the last
    EXPECT_FALSE(Host().DetectDisplay());              // tried once, not again
    EXPECT_EQ(err.find("nledit:"), last);
}
#endif

}   // namespace

namespace {

struct UriCase {
    const char* Name;
    std::string Uri;
    std::string Path;   // empty: not a local file's URI
};

class FileUri : public testing::TestWithParam<UriCase> {};

// The portal answers with URIs; the editor opens the file they name, or nothing.
TEST_P(FileUri, IsTheFileItNames)
{
    // A refused URI gives an empty path, so one comparison serves accepted and refused cases
    // alike.
    EXPECT_EQ(PathOfFileUri(GetParam().Uri), GetParam().Path);
}

// Escapes are decoded byte by byte, so %C3%A9 becomes the two UTF-8 bytes of one letter. In
// "100%.nl" no two hexadecimal digits follow the percent sign, and it stays. A zero byte is
// refused: as a C string the path would end there and name another file.
INSTANTIATE_TEST_SUITE_P(Uris, FileUri,
                         testing::Values(UriCase{"Plain", "file:///home/anne/lettre.nl", "/home/anne/lettre.nl"},
                                         UriCase{"EscapedBlankAndAccent", "file:///tmp/mes%20lettres/%C3%A9t%C3%A9.nl",
                                                 "/tmp/mes lettres/\xC3\xA9t\xC3\xA9.nl"},
                                         UriCase{"LocalHost", "file://localhost/tmp/a.nl", "/tmp/a.nl"},
                                         UriCase{"PercentNotEscaping", "file:///tmp/100%.nl", "/tmp/100%.nl"},
                                         UriCase{"OtherHost", "file://server/tmp/a.nl", ""},
                                         UriCase{"OtherScheme", "https://example.org/a.nl", ""},
                                         UriCase{"ZeroByte", "file:///tmp/a%00b.nl", ""}, UriCase{"Empty", "", ""}),
                         [](const testing::TestParamInfo<UriCase>& test) { return std::string(test.param.Name); });

}   // namespace
