// Tests of nltool on inputs without a bound: devices, FIFOs, huge files and pictures, names and
// contents that a terminal would act on. Each run has a memory ceiling and a time-out.
#include <gtest/gtest.h>

#ifdef _WIN32
TEST(NltoolBounds, RunsThroughAPosixShell)
{
    GTEST_SKIP() << "the bound tests run nltool through a POSIX shell, which Windows lacks";
}
#else
#include <sys/wait.h>

#include <string>

#include "support/temp_dir.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;   // AddressSanitizer's shadow memory does not fit a ceiling
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

constexpr int MemoryCeilingKiB = 256 << 10;   // far below what an unbounded read of these takes

// What a run printed and ended with.
struct BoundedRun {
    int Code;               // exit code; 124 when the time-out ended it, -1 when it did not exit
    std::string Out, Err;   // standard output and error
};

void WriteScript(const TempDir& dir, const std::string& name, const std::string& text)
{
    WriteBytes(dir.File(name), std::vector<uint8_t>(text.begin(), text.end()));
}

// Runs the shell script in dir under the memory ceiling, for at most 20 seconds; $NLTOOL in the
// script is the tool.
BoundedRun Bounded(const TempDir& dir, const std::string& script)
{
    WriteScript(dir, "run.sh", "NLTOOL='" NLEDIT_BINARY_DIR "/nltool'\n" + script + "\n");
    const std::string ceiling = Sanitized ? "" : "ulimit -v " + std::to_string(MemoryCeilingKiB) + " && ";
    const int status =
        std::system(("cd '" + dir.Path + "' && " + ceiling + "timeout 20 sh run.sh > run.out 2> run.err").c_str());
    std::vector<uint8_t> out = ReadBytes(dir.File("run.out")), err = ReadBytes(dir.File("run.err"));
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(out.begin(), out.end()),
            std::string(err.begin(), err.end())};
}

struct BoundCase {
    const char* Name;
    std::string Setup;     // shell commands that make the input in the folder
    std::string Command;   // the run, $NLTOOL being the tool
    int Code;              // its exit code
    std::string Says;      // the whole of its standard error
};

void PrintTo(const BoundCase& c, std::ostream* out)
{
    *out << c.Name;
}

class NltoolBounds : public ::testing::TestWithParam<BoundCase> {};

// Each input is refused at once with the bound it breaks, within the memory ceiling, or taken.
TEST_P(NltoolBounds, RefusesAtOnceWithItsLimit)
{
    TempDir dir;
    const BoundCase& c = GetParam();
    WriteScript(dir, "setup.sh", c.Setup + "\n");
    ASSERT_EQ(std::system(("cd '" + dir.Path + "' && sh setup.sh").c_str()), 0) << c.Setup;
    BoundedRun run = Bounded(dir, c.Command);
    EXPECT_EQ(run.Code, c.Code) << run.Err;
    EXPECT_EQ(run.Err, c.Says);
}

// A BDF font of about this many megabytes of empty glyphs of 256 rows, all for code 65.
std::string EmptyGlyphs(int megabytes)
{
    return "python3 -c \"import sys; g = 'STARTCHAR g\\nENCODING 65\\nBBX 0 256 0 0\\nBITMAP\\n' + '\\n' * 256 + "
           "'ENDCHAR\\n'; sys.stdout.write('STARTFONT 2.1\\nCHARSET_REGISTRY ISO10646\\nCHARSET_ENCODING 1\\n' + "
           "g * (" +
           std::to_string(megabytes) + " * 1000000 // len(g)) + 'ENDFONT\\n')\" > empty.bdf";
}

const std::string Fifo =
    "not a regular file (a FIFO, a device or a socket); nltool reads files and the standard input\n";

// An output name of 313 characters as a message shows it: its start, "…", its end.
const std::string LongOutput = "d\\x1b[2J" + std::string(74, 'y') + "\xE2\x80\xA6" + std::string(32, 'y') + "/out.txt";

INSTANTIATE_TEST_SUITE_P(
    Inputs, NltoolBounds,
    ::testing::Values(
        BoundCase{"DevZero", "true", "$NLTOOL info /dev/zero", 1, "nltool: /dev/zero: " + Fifo},
        BoundCase{"LinkToDevZero", "ln -s /dev/zero zero.nl", "$NLTOOL convert zero.nl out.txt", 1,
                  "nltool: zero.nl: " + Fifo},
        BoundCase{"FifoWithoutWriter", "mkfifo pipe", "$NLTOOL info pipe", 1, "nltool: pipe: " + Fifo},
        BoundCase{"FifoAsFont", "mkfifo pipe && cp '" NLEDIT_BINARY_DIR "/samples/bienvenue.nl' doc.nl",
                  "$NLTOOL convert --font pipe doc.nl out.png", 1, "nltool: pipe: " + Fifo},
        BoundCase{"DevZeroOnTheStandardInput", "true", "$NLTOOL info - < /dev/zero", 1,
                  "nltool: <stdin>: more than 64 MiB, more than nltool reads of any input\n"},
        BoundCase{"BdfOf100MB", "printf 'STARTFONT 2.1\\n' > big.bdf && truncate -s 100M big.bdf",
                  "$NLTOOL info big.bdf", 1,
                  "nltool: big.bdf: more than 64 MiB, more than nltool reads of any input\n"},
        BoundCase{"FontFileOf2GiB", "cp '" NLEDIT_BINARY_DIR "/FONT.' big.font && truncate -s 2G big.font",
                  "$NLTOOL info big.font", 1,
                  "nltool: big.font: more than 64 MiB, more than nltool reads of any input\n"},
        BoundCase{"FontFileOf100KB", "cp '" NLEDIT_BINARY_DIR "/FONT.' big.font && truncate -s 100000 big.font",
                  "$NLTOOL convert big.font big.txt", 1,
                  "nltool: big.font: font file of 100000 bytes, more than the 64 KiB that nltool takes of one; is it "
                  "the right file?\n"},
        BoundCase{"LineFeedsAsFontText", "head -c 5000000 /dev/zero | tr '\\0' '\\n' > lf.txt",
                  "$NLTOOL convert lf.txt FONT.", 1,
                  "nltool: lf.txt: text of 5000000 bytes, more than the 4 MiB that nltool takes of one; is it the "
                  "right file?\n"},
        BoundCase{"EmptyGlyphsOf20MBAreRead", EmptyGlyphs(20), "$NLTOOL convert empty.bdf empty.font", 0, ""},
        BoundCase{"LongDocumentAtScale16",
                  "python3 -c \"print(''.join('line %d\\n' % i for i in range(496)), end='')\" > long.txt",
                  "$NLTOOL convert long.txt long.nl && $NLTOOL convert --scale 16 --font '" NLEDIT_BINARY_DIR
                  "/FONT.' long.nl long.png",
                  1,
                  "nltool: the picture would be 8512 x 127040 pixels, more than the 67108864 that nltool makes; give "
                  "a smaller --scale\n"},
        BoundCase{"FontTableAtScale16", "true", "$NLTOOL convert --scale 16 '" NLEDIT_BINARY_DIR "/FONT.' font.png", 0,
                  ""},
        BoundCase{"EmptyOutput", "true", "printf '\\n' | $NLTOOL convert - - > empty.txt && test ! -s empty.txt", 0,
                  ""},
        // What a terminal would act on is shown escaped, and a long name is cut.
        BoundCase{"EscapesInAName", "true", "$NLTOOL info \"$(printf 'a\\033]0;x\\007.nl')\"", 1,
                  "nltool: a\\x1b]0;x\\x07.nl: no such file\n"},
        BoundCase{"EscapesInAGlyphName", "printf 'STARTFONT 2.1\\nSTARTCHAR \\033[2J\\nBITMAP\\n' > esc.bdf",
                  "$NLTOOL info esc.bdf", 1, "nltool: esc.bdf:3:1: the file ends inside glyph \\x1b[2J\n"},
        BoundCase{
            "EscapesInACharacterSet",
            "printf 'STARTFONT 2.1\\nCHARSET_REGISTRY \\033]0;x\\007\\nCHARSET_ENCODING 1\\nENDFONT\\n' > esc.bdf",
            "$NLTOOL convert esc.bdf esc.font", 1,
            "nltool: esc.bdf: the BDF's character set \"\\x1b]0;x\\x07-1\" is not one that nltool knows: "
            "ISO10646-1, ISO8859-1 or HP48-1\n"},
        BoundCase{"EscapesInACommand", "true", "$NLTOOL \"$(printf '\\033[2J')\"", 2,
                  "nltool: no command \"\\x1b[2J\"; the commands are convert, info, thumbnail, send and receive\nTry "
                  "'nltool --help'.\n"},
        BoundCase{"OutputIntoAFolderOfALongEscapedName", "cp '" NLEDIT_BINARY_DIR "/samples/bienvenue.nl' doc.nl",
                  "$NLTOOL convert doc.nl \"$(printf 'd\\033[2J')$(head -c 300 /dev/zero | tr '\\0' y)/out.txt\"", 1,
                  "nltool: " + LongOutput + ": cannot reach " + LongOutput + ": File name too long\n"},
        BoundCase{"NameOf100000Bytes", "true", "$NLTOOL info \"$(head -c 100000 /dev/zero | tr '\\0' x).nl\"", 1,
                  "nltool: " + std::string(79, 'x') + "\xE2\x80\xA6" + std::string(37, 'x') +
                      ".nl: cannot read the file: File name too long\n"}),
    [](const ::testing::TestParamInfo<BoundCase>& test) { return std::string(test.param.Name); });

}   // namespace
#endif
