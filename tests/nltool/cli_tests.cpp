// Tests of the nltool program: every row of the conversion table, refusals, streams, exit codes,
// and its BDF fonts checked by bdftopcf and FreeType and fed with the X11 terminal fonts.
#include <gtest/gtest.h>

#ifdef _WIN32
// Every test here runs nltool through a POSIX shell (quoting, redirections, pipes, bdftopcf).
TEST(NltoolCli, RunsThroughAPosixShell)
{
    // The skip leaves an entry in the test report, so a run on Windows shows that these tests did
    // not run instead of passing over them in silence.
    GTEST_SKIP() << "the command-line tests run nltool through a POSIX shell, which Windows lacks";
}
#else
#include <ft2build.h>
#include <sys/wait.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "formats/bdf.h"
#include "formats/font_text.h"
#include "formats/document_format.h"
#include "support/temp_dir.h"

namespace {

// googletest appends this name to the test's own, so within one suite each Name must be unique and
// made of letters, digits and underscores only.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.Name;
}

namespace fs = std::filesystem;

// The paths are absolute or not as the build macro gives them, and Shell changes directory before
// it runs a command, so NLEDIT_BINARY_DIR has to be an absolute path.
const std::string Tool = NLEDIT_BINARY_DIR "/nltool";
const std::string BuiltFont = NLEDIT_BINARY_DIR "/FONT.";
const std::string Sample = NLEDIT_BINARY_DIR "/samples/bienvenue.nl";

// What a run of a command printed and ended with.
struct RunResult {
    int Code;               // exit code, -1 when it did not exit
    std::string Out, Err;   // standard output and error
};

// Runs the command in the temporary folder and collects both streams through files there. The
// redirections bind to the last command only, so in a chain such as "a && b" or "a | b" Out holds
// what b printed, and a's standard error is not in Err. Code is that of the last command run,
// which is an earlier one when a chain breaks off. Paths stand in single quotes and must not
// contain one.
RunResult Shell(const TempDir& dir, const std::string& command)
{
    std::string out = dir.File("run.out"), err = dir.File("run.err");
    int status = std::system(("cd '" + dir.Path + "' && " + command + " > '" + out + "' 2> '" + err + "'").c_str());
    std::vector<uint8_t> o = ReadBytes(out), e = ReadBytes(err);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(o.begin(), o.end()),
            std::string(e.begin(), e.end())};
}

// The text with every run of blanks made one blank, for output that aligns its columns.
std::string OneBlank(const std::string& text)
{
    // Line ends are kept, so the indentation of a line shrinks to one blank but does not vanish:
    // "a\n   b" becomes "a\n b". Expected texts that span two lines need that blank.
    std::string out;
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    return out;
}

// The arguments reach the shell unquoted. That lets a case chain further commands with &&, and it
// means that a path with blanks has to bring its own quotes.
RunResult Nltool(const TempDir& dir, const std::string& arguments)
{
    return Shell(dir, "'" + Tool + "' " + arguments);
}

void Write(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string Text(const std::string& path)
{
    std::vector<uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// One command line and its outcome. Arguments may go on with "&&" and more commands, and then Code
// and Says describe the end of the chain.
struct UsageCase {
    const char* Name;
    std::string Arguments;   // after "nltool"
    int Code;                // exit code
    std::string Says;        // part of what it prints, on either stream
};
// googletest finds this overload through the type's namespace and prints the case's name in
// failures, where it would otherwise dump the raw bytes of the structure.
void PrintTo(const UsageCase& c, std::ostream* out)
{
    *out << c.Name;
}

class NltoolUsage : public ::testing::TestWithParam<UsageCase> {};

// Both streams are searched together, since help goes out with code 0 while refusals are errors.
// For any other code the message must also be on standard error.
TEST_P(NltoolUsage, ExitCodeAndMessage)
{
    TempDir dir;
    RunResult run = Nltool(dir, GetParam().Arguments);
    EXPECT_EQ(run.Code, GetParam().Code) << run.Out << run.Err;
    EXPECT_NE((run.Out + run.Err).find(GetParam().Says), std::string::npos) << run.Out << run.Err;
    if (GetParam().Code != 0) {
        // rfind with position 0 can match only at the start, so this asks that the error output
        // begin with the program's name.
        EXPECT_EQ(run.Err.rfind("nltool: ", 0), 0u) << run.Err;
    }
}

// Code 2 stands for a wrong command line and 1 for a file that cannot be used. The cases with code
// 2 name an a.txt that does not exist, so they also show that the options are checked first;
// otherwise the missing input would give 1. Where a case needs a file, an earlier command in its
// chain makes it, as in ReadOnlyOutput, whose second convert meets the file made read-only.
INSTANTIATE_TEST_SUITE_P(
    Usage, NltoolUsage,
    ::testing::Values(
        UsageCase{"Help", "--help", 0, "convert"}, UsageCase{"Version", "--version", 0, "nltool 1.3"},
        UsageCase{"ConvertHelp", "convert --help", 0, "--wrap"}, UsageCase{"NoCommand", "", 2, "nltool --help"},
        UsageCase{"UnknownCommand", "frobnicate", 2, "frobnicate"},
        UsageCase{"OneFileOnly", "convert a.txt", 2, "OUTPUT"},
        UsageCase{"ScaleZero", "convert a.txt b.png --scale 0", 2, "scale"},
        UsageCase{"UnknownKind", "convert a.txt b --to jpeg", 2, "jpeg"},
        UsageCase{"HpAndPlain", "convert --hp --plain a.txt b.nl", 2, "--hp excludes --plain"},
        UsageCase{"MissingInput", "convert none.txt b.nl", 1, "none.txt: no such file"},
        UsageCase{"FolderInput", "info .", 1, "a folder"},
        UsageCase{"ReadOnlyOutput",
                  "convert '" + Sample + "' a.txt && chmod 444 a.txt && '" + Tool + "' convert '" + Sample + "' a.txt",
                  1, "nltool: a.txt: the file is read-only\n"},
        UsageCase{"FolderOutput", "convert '" + Sample + "' .", 1, "nltool: .: not a regular file\n"},
        UsageCase{"FontAsDocument", "convert '" + BuiltFont + "' out.nl", 1,
                  "a font cannot be written as a document file"},
        UsageCase{"DocumentAsBdf", "convert '" + Sample + "' out.bdf", 1, "needs a font"},
        UsageCase{"ThumbnailSizeZero", "thumbnail '" + Sample + "' a.png --size 0", 2, "size"},
        UsageCase{"ThumbnailOfText", "convert '" + Sample + "' a.txt && '" + Tool + "' thumbnail a.txt a.png", 1,
                  "a.txt: a text: thumbnails are made of documents and fonts"},
        UsageCase{"PictureInput", "convert '" + Sample + "' a.png && '" + Tool + "' convert a.png b.txt", 1,
                  "does not read them"}),
    CaseName<UsageCase>);

// An input text that cannot become a document. Says starts with the line number, because the test
// itself puts "nltool: in.txt:" in front of it.
struct TextRefusalCase {
    const char* Name;
    std::string Text;   // input text
    std::string Says;   // part of the message, from the line and column on
};
void PrintTo(const TextRefusalCase& c, std::ostream* out)
{
    *out << c.Name;
}

class NltoolTextRefusal : public ::testing::TestWithParam<TextRefusalCase> {};

// Each refusal names the file, line and column, fails with 1 and leaves the old output as it was.
TEST_P(NltoolTextRefusal, NamesThePlaceAndKeepsTheOldFile)
{
    TempDir dir;
    Write(dir.File("in.txt"), GetParam().Text);
    // The output exists before the run, so a tool that opened or emptied it before it had read the
    // whole input would fail the last check.
    Write(dir.File("out.nl"), "old");
    RunResult run = Nltool(dir, "convert in.txt out.nl");
    EXPECT_EQ(run.Code, 1);
    EXPECT_NE(run.Err.find("nltool: in.txt:" + GetParam().Says), std::string::npos) << run.Err;
    EXPECT_EQ(Text(dir.File("out.nl")), "old");
}

// Gives n short lines, each well within the width, so that only their number can be the reason for
// a refusal.
std::string Lines(int n)
{
    std::string text;
    for (int i = 0; i < n; i++)
        text += "a\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, NltoolTextRefusal,
    ::testing::Values(
        TextRefusalCase{"LineOf45", "ok\n" + std::string(45, 'a') + "\n", "2:45: the line has 45 characters"},
        TextRefusalCase{"TwoByteCharacterAt45", std::string(44, 'a') + "\xC3\xA9\n", "1:45: the line has 45"},
        TextRefusalCase{"CharacterWithoutCode", "\\B\xE2\x82\xAC\n",
                        "1:3: the character U+20AC has no calculator code"},
        TextRefusalCase{"ControlCharacter",
                        "a\x01"
                        "b\n",
                        "1:2: the character U+0001"},
        TextRefusalCase{"BrokenUtf8", "x\xC3\n", "1:2: byte 0xC3 is not UTF-8"},
        TextRefusalCase{"MarkBeforeLetter", "\\011U\n", "1:1: code 11 followed by U"},
        TextRefusalCase{"Line497", Lines(497), "497:1: the document would have more than 496 lines"}),
    CaseName<TextRefusalCase>);

// One way of reading the same three lines with backslashes. Back is always written without an
// option, so a backslash that was read as plain text shows up doubled, and an attribute or a
// calculator character shows as itself.
struct EscapeCase {
    const char* Name;
    std::string Option;   // how the text is read
    std::string Back;     // the document read, written as text without an option
};
void PrintTo(const EscapeCase& c, std::ostream* out)
{
    *out << c.Name;
}

class NltoolEscapes : public ::testing::TestWithParam<EscapeCase> {};

// Backslashes in a text that was not written for nltool: a line attribute, a LaTeX command, a path.
TEST_P(NltoolEscapes, BackslashesAreReadAsAskedFor)
{
    TempDir dir;
    Write(dir.File("bs.txt"), "\\Bonjour\nLaTeX: \\Gamma\nC:\\pictures\\oops\n");
    // The option applies to the reading only. The second run goes without one, which makes the
    // three results comparable with each other.
    RunResult run = Nltool(dir, "convert " + GetParam().Option + " bs.txt bs.nl");
    ASSERT_EQ(run.Code, 0) << run.Err;
    RunResult back = Nltool(dir, "convert bs.nl -");
    ASSERT_EQ(back.Code, 0) << back.Err;
    EXPECT_EQ(back.Out, GetParam().Back);
}

// With no option \B is taken as bold and the rest of the word, "onjour", is the text; other
// backslashes stay literal. With --plain the first one is literal too. With --hp the codes are
// replaced wherever they occur: \Ga turns "\Gamma" into alpha and "mma", \pi turns "\pictures"
// into pi and "ctures", and \oo turns "\oops" into infinity and "ps".
INSTANTIATE_TEST_SUITE_P(Escapes, NltoolEscapes,
                         ::testing::Values(EscapeCase{"AttributesButNoTranslationCodes", "",
                                                      "\\Bonjour\nLaTeX: \\\\Gamma\nC:\\\\pictures\\\\oops\n"},
                                           EscapeCase{"PlainHasNoEscapeAtAll", "--plain",
                                                      "\\\\Bonjour\nLaTeX: \\\\Gamma\nC:\\\\pictures\\\\oops\n"},
                                           EscapeCase{"HpReadsTranslationCodes", "--hp",
                                                      "\\Bonjour\nLaTeX: \u03B1mma\nC:\u03C0ctures\u221Eps\n"}),
                         CaseName<EscapeCase>);

// Says is compared with the whole of standard error, so an empty one asserts that nothing at all
// is printed.
struct LostAttributesCase {
    const char* Name;
    std::string Text;     // the document, as nltool's text with its attributes
    std::string Option;   // how it is written as text
    std::string Says;     // standard error after "nltool: doc.nl: ", empty for nothing
};
void PrintTo(const LostAttributesCase& c, std::ostream* out)
{
    *out << c.Name;
}

class NltoolLostAttributes : public ::testing::TestWithParam<LostAttributesCase> {};

// Plain text has no attributes: writing a document as plain text says which it left out, and how
// to keep them, and still succeeds; the text is that of the lines alone.
TEST_P(NltoolLostAttributes, AreToldOnStandardError)
{
    TempDir dir;
    Write(dir.File("doc.txt"), GetParam().Text);
    ASSERT_EQ(Nltool(dir, "convert doc.txt doc.nl").Code, 0);
    // Both kinds of output are tried because the notice must stay out of the text: with "-" the
    // text goes to standard output, and the notice has to be on standard error alone.
    for (const std::string& output : {std::string("out.txt"), std::string("-")}) {
        RunResult run = Nltool(dir, "convert " + GetParam().Option + " doc.nl " + output);
        EXPECT_EQ(run.Code, 0) << output << ": " << run.Err;
        EXPECT_EQ(run.Err, GetParam().Says.empty() ? "" : "nltool: doc.nl: " + GetParam().Says + "\n") << output;
        // The four lines are the same in each --plain case, whatever attributes they had, so one
        // expected text serves them all. With other options the text still has its escapes and is
        // not compared here.
        if (GetParam().Option == "--plain") {
            EXPECT_EQ(output == "-" ? run.Out : Text(dir.File("out.txt")), "Bold\nUnder\nInverse\nplain\n");
        }
    }
}

// The end of the notice, shared by the table below and the test of the sample. The doubled
// backslashes are C++ escapes; the message shows \B, \U and \I.
const std::string Keep = "; convert without --plain to keep them as \\B, \\U and \\I";

// The first number counts lines that have an attribute, the ones in brackets count each attribute.
// A line with all three is therefore 1 line with 1 of each, and an attribute that does not occur
// is left out of the brackets, as in "2 lines (2 bold)".
INSTANTIATE_TEST_SUITE_P(
    Plain, NltoolLostAttributes,
    ::testing::Values(
        LostAttributesCase{"OneOfEach", "\\BBold\n\\UUnder\n\\IInverse\nplain\n", "--plain",
                           "plain text leaves out the attributes of 3 lines (1 bold, 1 underlined, 1 inverse)" + Keep},
        LostAttributesCase{"AllThreeOnOneLine", "\\B\\U\\IBold\nUnder\nInverse\nplain\n", "--plain",
                           "plain text leaves out the attributes of 1 line (1 bold, 1 underlined, 1 inverse)" + Keep},
        LostAttributesCase{"BoldOnly", "\\BBold\n\\BUnder\nInverse\nplain\n", "--plain",
                           "plain text leaves out the attributes of 2 lines (2 bold)" + Keep},
        LostAttributesCase{"NoAttributes", "Bold\nUnder\nInverse\nplain\n", "--plain", ""},
        LostAttributesCase{"EscapesKeepThem", "\\BBold\n\\UUnder\n\\IInverse\nplain\n", "", ""},
        LostAttributesCase{"HpKeepsThem", "\\BBold\n\\UUnder\n\\IInverse\nplain\n", "--hp", ""}),
    CaseName<LostAttributesCase>);

// The counts in brackets add up to 4 + 2 + 4 = 10 on 8 lines, so the sample also covers lines that
// carry more than one attribute.
TEST(Nltool, PlainTextOfTheSampleSaysWhatItLeftOut)
{
    TempDir dir;
    RunResult run = Nltool(dir, "convert --plain '" + Sample + "' out.txt");
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Err, "nltool: " + Sample +
                           ": plain text leaves out the attributes of 8 lines (4 bold, 2 underlined, 4 inverse)" +
                           Keep + "\n");
}

// Code 0 goes with a warning and a finished conversion, 1 with a refusal. Either way, Says is the
// only line expected on standard error.
struct DamagedCase {
    const char* Name;
    std::vector<uint8_t> Bytes;   // the input, in.bin
    std::string Output;           // what it is converted to
    int Code;                     // exit code
    std::string Says;             // what standard error says after "nltool: in.bin: " (or after "in.bin")
};
void PrintTo(const DamagedCase& c, std::ostream* out)
{
    *out << c.Name;
}

class NltoolDamagedInput : public ::testing::TestWithParam<DamagedCase> {};

// A file cut short converts as the editor would load it, and says so; a binary file of a kind
// nltool does not read is named for what it is. Info tells the same of the binary files.
TEST_P(NltoolDamagedInput, SaysWhatIsWrongWithIt)
{
    TempDir dir;
    WriteBytes(dir.File("in.bin"), GetParam().Bytes);
    RunResult run = Nltool(dir, "convert in.bin " + GetParam().Output);
    EXPECT_EQ(run.Code, GetParam().Code) << run.Err;
    const std::string& says = GetParam().Says;   // a place in a text starts with its line
    // Most messages follow the file name after ": ", but a place in a text follows it directly, as
    // in "in.bin:1:4: ...". A leading colon in Says selects the second form.
    EXPECT_EQ(run.Err, "nltool: in.bin" + (says[0] == ':' ? says : ": " + says) + "\n");
    // The output must exist exactly when the code is 0: a warning still leaves a result, and a
    // refusal leaves no partial file behind.
    EXPECT_EQ(fs::exists(dir.File(GetParam().Output)), GetParam().Code == 0);
    if (GetParam().Code != 0) {
        EXPECT_EQ(Nltool(dir, "info in.bin").Err, run.Err);
    }
}

// Keeps the first size bytes. The callers pass less than the length of the file; a larger size
// would add zero bytes at the end.
std::vector<uint8_t> Cut(const std::string& file, size_t size)
{
    std::vector<uint8_t> bytes = ReadBytes(file);
    bytes.resize(size);
    return bytes;
}

// Continues the given first bytes up to size with pseudorandom ones. An empty start gives data
// that begins like no known format.
std::vector<uint8_t> Prefixed(std::vector<uint8_t> bytes, size_t size)
{
    for (uint32_t i = 0, x = 12345; bytes.size() < size; ++i) {
        // The unsigned arithmetic wraps at 32 bits, which the generator relies on. The byte is
        // taken from bit 16 up because the low bits of such a generator repeat after a few steps.
        x = x * 1103515245u + 12345u;   // bytes that look random, the same in every run
        bytes.push_back(static_cast<uint8_t>(x >> 16));
    }
    return bytes;
}

// googletest builds these values when it registers the tests, so the sample and the font must
// already exist even if a filter leaves this suite out. The length of a document ends at its text,
// and the last 11 bytes of the sample come after it. Cutting 12 bytes thus leaves the text short
// by 1, and a cut to 300 leaves it short by the size less 11 less 300. For the font it is 2066 -
// 2000 = 66.
INSTANTIATE_TEST_SUITE_P(
    Inputs, NltoolDamagedInput,
    ::testing::Values(
        DamagedCase{"DocumentCutShort", Cut(Sample, 300), "out.txt", 0,
                    "the file ends " + std::to_string(ReadBytes(Sample).size() - 11 - 300) +
                        " bytes short of its length; converted as the editor loads it, each missing byte as code 26"},
        DamagedCase{"DocumentShortByOne", Cut(Sample, ReadBytes(Sample).size() - 12), "out.nl", 0,
                    "the file ends 1 byte short of its length; converted as the editor loads it, each missing byte "
                    "as code 26"},
        DamagedCase{"FontCutShort", Cut(BuiltFont, 2000), "out.txt", 0,
                    "the file ends 66 bytes short of its length; converted as the editor loads it, each missing "
                    "byte as code 26"},
        DamagedCase{"PsfFont", Prefixed({0x36, 0x04, 0x00, 0x08}, 2052), "out.font", 1,
                    "a PSF console font, which nltool does not read: it reads the calculator's font files and BDF "
                    "fonts"},
        DamagedCase{"Psf2Font", Prefixed({0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0}, 600), "out.font", 1,
                    "a PSF console font, which nltool does not read: it reads the calculator's font files and BDF "
                    "fonts"},
        DamagedCase{"PcfFont", Prefixed({0x01, 'f', 'c', 'p'}, 600), "out.font", 1,
                    "a PCF font; make a BDF font of it with pcf2bdf, which nltool reads"},
        DamagedCase{"Gzip", Prefixed({0x1F, 0x8B, 0x08}, 600), "out.nl", 1,
                    "a gzip-compressed file; unpack it first (gunzip)"},
        DamagedCase{"RandomBytes", Prefixed({}, 3000), "out.nl", 1,
                    "binary data, none of the kinds that nltool reads (document files, font files, BDF fonts, "
                    "UTF-8 text)"},
        DamagedCase{"ZeroByteInText",
                    {'a', 'b', 0, 'c', '\n'},
                    "out.nl",
                    1,
                    "binary data, none of the kinds that nltool reads (document files, font files, BDF fonts, "
                    "UTF-8 text)"},
        DamagedCase{"Latin1TextIsStillText",
                    {'c', 'a', 'f', 0xE9, ' ', 'a', 'u', ' ', 'l', 'a', 'i', 't', ',', ' ', 'd', 'e', 'u', 'x', '\n'},
                    "out.nl",
                    1,
                    ":1:4: byte 0xE9 is not UTF-8; save the text as UTF-8"}),
    CaseName<DamagedCase>);

TEST(Nltool, FontTextRefusalsKeepTheOldFont)
{
    std::string source = Text(NLEDIT_SOURCE_DIR "/assets/font/font.txt");
    const std::string glyph65 = "65 LATIN CAPITAL LETTER A\n......\n..#...\n";
    // Guards the edits below: if the source no longer had these lines, find would return npos and
    // replace would throw instead of reporting a clear failure.
    ASSERT_NE(source.find(glyph65), std::string::npos);
    struct Case {
        const char* Name;
        std::string From, To;   // the change to the source
        std::string Says;       // part of the message
    };
    // Each case edits the entry of glyph 65, whose first two rows are in glyph65. Taking away its
    // second row leaves 7 of the 8; adding one makes the reader meet a ninth row after the glyph
    // is complete, which is why that message speaks of a row outside a glyph. The X stands at
    // column 3 of its row.
    const Case cases[] = {
        {"glyph out of order", "65 LATIN", "66 LATIN", "glyph 66 where glyph 65 comes"},
        {"row too wide", glyph65, "65 LATIN CAPITAL LETTER A\n......\n..#....\n", "a row is 6 characters"},
        {"foreign character", glyph65, "65 LATIN CAPITAL LETTER A\n......\n..X...\n", ":3: a row holds only"},
        {"seven rows", glyph65, "65 LATIN CAPITAL LETTER A\n......\n", "glyph 65 has 7 rows"},
        {"nine rows", glyph65, glyph65 + "......\n", "a row outside a glyph"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string edited = source;
        edited.replace(edited.find(c.From), c.From.size(), c.To);
        Write(dir.File("font.txt"), edited);
        // Written anew for every case, so that each refusal is checked against an existing output.
        Write(dir.File("FONT."), "old");
        RunResult run = Nltool(dir, "convert font.txt FONT.");
        EXPECT_EQ(run.Code, 1);
        EXPECT_NE(run.Err.find("nltool: font.txt:"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        EXPECT_EQ(Text(dir.File("FONT.")), "old");
    }
}

TEST(Nltool, TextBecomesTheDocumentItDescribes)
{
    TempDir dir;
    // The fourth line puts three attributes before 44 letters and ends in \r\n: neither the
    // attributes nor the carriage return may count towards the width of 44. The third has an x
    // with each of two combining bars, and both must give the same code.
    Write(dir.File("doc.txt"),
          "\\BTitre\n\n\\U\\I  \xC3\xA9t\xC3\xA9 \xE2\x88\xAB \xCF\x80 x\xCC\x85 x\xCC\x84\n\\I\\B\\U" +
              std::string(44, 'z') + "\r\n\xE2\x80\xA6\xE2\x96\x92\t\\pi\\\\\n");
    ASSERT_EQ(Nltool(dir, "convert doc.txt doc.nl").Code, 0);
    ParsedDocument parsed = ParseDocumentBytes(ReadBytes(dir.File("doc.nl")));
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    const DocumentBuffer& document = parsed.Document;
    // Reads one line of the document from column 1 and drops the blanks that fill it on the right.
    // For an empty line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the
    // empty string.
    auto line = [&](int16_t l) {
        std::string text(reinterpret_cast<const char*>(&document.Text[0][0]), 0);
        for (int16_t c = 1; c <= MaxColumns; ++c)
            text += static_cast<char>(document.Text[c][l]);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(line(1), "Titre");
    EXPECT_EQ(line(2), "");
    EXPECT_EQ(line(3), "  \xE9t\xE9 \x84 \x87 \x81 \x81");
    EXPECT_EQ(line(4), std::string(44, 'z'));
    // The tab comes after two characters and fills up with 6 blanks, so the next text starts at
    // column 9. The doubled backslash at the end of the line is read as one.
    EXPECT_EQ(line(5), "\x1F\x7F      \\pi\\") << "a translation code is text without --hp";
    EXPECT_EQ(document.LastLine, 5);
    EXPECT_TRUE(document.Bold[1] && !document.Underline[1] && !document.Inverse[1]);
    EXPECT_TRUE(!document.Bold[3] && document.Underline[3] && document.Inverse[3]);
    EXPECT_TRUE(document.Bold[4] && document.Underline[4] && document.Inverse[4]);
}

// Typographic characters become the codes closest to them; a character without any is refused.
TEST(Nltool, TypographicCharactersBecomeTheirClosestCodes)
{
    TempDir dir;
    // The ligature is the one character here that becomes two codes, "oe", so a line can grow by
    // such a replacement. Greek mu and beta come back as the micro sign and the sharp s.
    Write(dir.File("in.txt"), "l\u2019\u00E9cole \u2013 \u201CC\u0153ur\u201D\u202F! \u03BCm \u2212\u03B2\n");
    RunResult run = Nltool(dir, "convert in.txt in.nl");
    ASSERT_EQ(run.Code, 0) << run.Err;
    // Replacing characters by close ones counts as a normal conversion, so no notice is expected.
    EXPECT_EQ(run.Err, "");
    RunResult back = Nltool(dir, "convert in.nl -");
    EXPECT_EQ(back.Out, "l'\u00E9cole - \"Coeur\"\u00A0! \u00B5m -\u00DF\n");
}

// Every row of the table, from the command line, checked by the round trip of the bytes.
TEST(Nltool, EveryPairOfTheTable)
{
    TempDir dir;
    std::vector<uint8_t> sample = ReadBytes(Sample), font = ReadBytes(BuiltFont);
    WriteBytes(dir.File("sample.nl"), sample);
    WriteBytes(dir.File("FONT."), font);
    // The order matters: later steps read what earlier ones wrote, such as sample.txt, font.txt
    // and the two BDF files. The last step names its kind with --to, as the ending .bin does not
    // tell it.
    const char* steps[] = {
        "convert sample.nl sample.txt",   "convert sample.txt back.nl",
        "convert --hp sample.nl hp.txt",  "convert --hp hp.txt hpback.nl",
        "convert sample.nl sample.png",   "convert --scale 2 --font FONT. sample.nl big.png",
        "convert FONT. font.png",         "convert FONT. font.txt",
        "convert font.txt back.font",     "convert FONT. font.bdf",
        "convert font.bdf bdfback.font",  "convert --hp48-bdf FONT. hp48.bdf",
        "convert hp48.bdf hp48back.font", "convert --to doc sample.txt other.bin",
    };
    for (const char* step : steps) {
        RunResult run = Nltool(dir, step);
        // Stops at the first step that fails, because the steps after it would only fail for want
        // of its output.
        ASSERT_EQ(run.Code, 0) << step << ": " << run.Err;
    }
    EXPECT_EQ(ReadBytes(dir.File("back.nl")), sample);
    EXPECT_EQ(ReadBytes(dir.File("hpback.nl")), sample);
    EXPECT_EQ(ReadBytes(dir.File("other.bin")), sample);
    EXPECT_EQ(ReadBytes(dir.File("back.font")), font);
    EXPECT_EQ(ReadBytes(dir.File("bdfback.font")), font);
    EXPECT_EQ(ReadBytes(dir.File("hp48back.font")), font);
    // Text written with --hp must be pure ASCII, with each character outside it spelled as an
    // escape.
    for (char c : Text(dir.File("hp.txt")))
        ASSERT_LT(static_cast<unsigned char>(c), 128u);
    // A PNG file starts with one byte outside ASCII and then the letters PNG, hence the comparison
    // from index 1.
    EXPECT_EQ(ReadBytes(dir.File("sample.png")).size() > 8 && Text(dir.File("sample.png")).substr(1, 3) == "PNG", true);
    EXPECT_EQ(Text(dir.File("font.png")).substr(1, 3), "PNG");
    EXPECT_EQ(Text(dir.File("big.png")).substr(1, 3), "PNG");
}

TEST(Nltool, StreamsAndTheInputNeverOverwritten)
{
    TempDir dir;
    WriteBytes(dir.File("sample.nl"), ReadBytes(Sample));
    // Neither stream has a name whose ending could tell the kind, so the input is known by its
    // content. The pipe also means that the input cannot be rewound; the run further down reads
    // standard input from a regular file instead.
    RunResult toText = Shell(dir, "cat sample.nl | '" + Tool + "' convert - -");
    ASSERT_EQ(toText.Code, 0) << toText.Err;
    EXPECT_NE(toText.Out.find("Bienvenue dans Nilora Edit"), std::string::npos);
    Write(dir.File("in.txt"), toText.Out);
    ASSERT_EQ(Shell(dir, "'" + Tool + "' convert - back.nl < in.txt").Code, 0);
    EXPECT_EQ(ReadBytes(dir.File("back.nl")), ReadBytes(Sample));
    for (const char* command : {"info sample.nl", "convert sample.nl -"}) {
        SCOPED_TRACE(command);
        // Each write to /dev/full fails as if the disk were full. The parentheses keep this
        // redirection inside a subshell; without them the one that Shell appends would come later
        // on the same command and win.
        RunResult full = Shell(dir, "('" + Tool + "' " + command + " > /dev/full)");
        EXPECT_EQ(full.Code, 1);
        EXPECT_EQ(full.Err, "nltool: cannot write the standard output\n");
    }
    // printf turns \351 into the byte 0xE9, which is not UTF-8 on its own. It is the fourth
    // character, and <stdin> takes the place of a file name in the message.
    RunResult stdinRefusal = Shell(dir, "printf 'caf\\351' | '" + Tool + "' convert - x.nl");
    EXPECT_EQ(stdinRefusal.Code, 1);
    EXPECT_NE(stdinRefusal.Err.find("nltool: <stdin>:1:4:"), std::string::npos) << stdinRefusal.Err;
    for (const char* command : {"convert in.txt in.txt --to doc", "convert in.txt ./link.txt --to doc"}) {
        SCOPED_TRACE(command);
        // The link is a second name for the same file, so comparing paths as strings would not
        // find the clash in the second command. It is made and removed in each round, since
        // creating it again while it exists would throw.
        fs::create_hard_link(dir.File("in.txt"), dir.File("link.txt"));
        RunResult run = Nltool(dir, command);
        EXPECT_EQ(run.Code, 1);
        EXPECT_NE(run.Err.find("would overwrite the input"), std::string::npos) << run.Err;
        EXPECT_EQ(Text(dir.File("in.txt")), toText.Out);
        fs::remove(dir.File("link.txt"));
    }
}

TEST(Nltool, InfoTellsWhatEachFileHolds)
{
    TempDir dir;
    std::string many;
    // 46 letters are 2 too many for a line, so --wrap makes lines of 44 and 2, and the bold line
    // that was second becomes the third.
    for (int i = 0; i < 46; ++i)
        many += 'w';
    Write(dir.File("long.txt"), many + "\n\\Bb\n");
    Write(dir.File("short.txt"), "a\n\\Bb\n");
    ASSERT_EQ(Nltool(dir, "convert --wrap long.txt long.nl").Code, 0);
    WriteBytes(dir.File("FONT."), ReadBytes(BuiltFont));
    ASSERT_EQ(Nltool(dir, "convert FONT. f.bdf").Code, 0);
    ASSERT_EQ(Nltool(dir, "convert --hp48-bdf FONT. hp48.bdf").Code, 0);
    // The first line end of long.nl made a character: one line of 47 that the reader continues.
    std::vector<uint8_t> joined = ReadBytes(dir.File("long.nl"));
    *std::find(joined.begin() + 18, joined.end(), uint8_t{10}) = 'w';
    // The search above starts at byte 18, where the text begins, so that a 10 in the bytes before
    // it is not taken for a line end. The size does not change, and the 47 characters are split
    // again into 44 + 3, so the bold line stays the third.
    WriteBytes(dir.File("joined.nl"), joined);
    std::vector<uint8_t> cut = ReadBytes(Sample);
    cut.resize(500);
    WriteBytes(dir.File("cut.nl"), cut);
    cut = ReadBytes(BuiltFont);
    cut.resize(2000);
    WriteBytes(dir.File("cut.font"), cut);
    // Lengthens the font cut to 2000 bytes with 70 zero bytes: 66 of them complete the 2066 bytes
    // of a font, and the other 4 are left over after the glyphs.
    cut.resize(2070, 0);
    WriteBytes(dir.File("long.font"), cut);
    struct Case {
        const char* File;
        std::vector<std::string> Says;    // lines or parts of lines it prints
        std::vector<std::string> Never;   // what it must not print
    };
    // "bold lines: 3" gives the number of the line, not a count. The 81 bytes of long.nl are 18
    // before the text, 52 of text and 11 after it. In cut.nl the 359 missing bytes read as code 26
    // contain no line end, so they run on as one long line, which explains the 8 continued lines
    // (8 * 44 = 352).
    const Case cases[] = {
        {"long.nl",
         {"document file of 81 bytes", "lines: 3", "bold lines: 3", "as the editor saves it: 81 bytes",
          "the editor would change: nothing"},
         {}},
        {"joined.nl",
         {"lines: 3", "bold lines: 3", "the editor would change: 1 line over 44 characters, continued"},
         {}},
        {"cut.nl",
         {"file size: 500 bytes", "the editor would change: 8 lines over 44 characters",
          "the file ends 359 bytes short of its length; they read as code 26\n"},
         {"after the text"}},
        {"short.txt", {"text of 6 bytes that reads as a document", "lines: 2", "bold lines: 2"}, {}},
        {"FONT.",
         {"font file of 2066 bytes", "blank glyphs: 32, 160", "bits 6 or 7 set: none",
          "the editor would change: nothing"},
         {}},
        {"cut.font",
         {"font file of 2000 bytes", "the editor would change: the file ends 66 bytes short; they read as code 26\n"},
         {}},
        {"long.font", {"font file of 2070 bytes", "the editor would change: 4 bytes after the glyphs, not read\n"}, {}},
        {"f.bdf", {"BDF font", "glyphs: 256", "character set: ISO10646-1", "codes not covered: none"}, {}},
        {"hp48.bdf", {"BDF font", "glyphs: 256", "character set: HP48-1", "codes not covered: none"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        RunResult run = Nltool(dir, std::string("info ") + c.File);
        ASSERT_EQ(run.Code, 0) << run.Err;
        for (const std::string& says : c.Says)
            EXPECT_NE(OneBlank(run.Out).find(says), std::string::npos) << run.Out;
        for (const std::string& never : c.Never)
            EXPECT_EQ(run.Out.find(never), std::string::npos) << run.Out;
    }
}

// A BDF font whose character set nltool cannot take is still described, then refused.
TEST(Nltool, InfoDescribesABdfItCannotTake)
{
    TempDir dir;
    Write(dir.File("koi.bdf"), "STARTFONT 2.1\nFONT koi\nSIZE 8 75 75\nFONTBOUNDINGBOX 6 8 0 -1\n"
                               "STARTPROPERTIES 2\nCHARSET_REGISTRY \"KOI8\"\nCHARSET_ENCODING \"R\"\nENDPROPERTIES\n"
                               "CHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n");
    // The description goes to standard output before the refusal on standard error, so both are
    // checked although the code is 1. The name KOI8-R is the registry and the encoding of the BDF
    // joined by a hyphen.
    RunResult run = Nltool(dir, "info koi.bdf");
    EXPECT_EQ(run.Code, 1);
    EXPECT_NE(OneBlank(run.Out).find("koi.bdf: BDF font of"), std::string::npos) << run.Out;
    EXPECT_NE(OneBlank(run.Out).find("glyphs: 1\n character set: KOI8-R\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Err.find("nltool: koi.bdf: the BDF's character set \"KOI8-R\" is not one"), std::string::npos)
        << run.Err;
}

// The BDF goes through bdftopcf, and FreeType reads the glyphs back from both files: by their
// Unicode characters from the default font, by the calculator codes from the HP48-1 one.
TEST(Nltool, BdfIsAcceptedByTheX11ToolsAndFreeType)
{
    TempDir dir;
    // The glyphs as read straight from the font file are the reference for the pixels that
    // FreeType finds in the three converted files.
    GlyphTable glyphs = ParseFontBytes(ReadBytes(BuiltFont)).Font;
    ASSERT_EQ(Nltool(dir, "convert '" + BuiltFont + "' font.bdf").Code, 0);
    ASSERT_EQ(Nltool(dir, "convert --hp48-bdf '" + BuiltFont + "' hp48.bdf").Code, 0);
    RunResult pcf = Shell(dir, "bdftopcf -o font.pcf font.bdf");
    ASSERT_EQ(pcf.Code, 0) << pcf.Err;
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* file : {"font.bdf", "font.pcf", "hp48.bdf"}) {
        SCOPED_TRACE(file);
        // Only the HP48-1 font is addressed by calculator codes; the PCF is made from the default
        // BDF and so has Unicode characters as well.
        const bool unicode = std::string(file) != "hp48.bdf";
        FT_Face face;
        ASSERT_EQ(FT_New_Face(library, dir.File(file).c_str(), 0, &face), 0);
        EXPECT_GE(face->num_glyphs, 256);
        ASSERT_GE(face->num_charmaps, 1);
        if (unicode)
            ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0) << "a Unicode character map";
        else
            ASSERT_EQ(FT_Set_Charmap(face, face->charmaps[0]), 0);   // the file's own codes
        ASSERT_EQ(face->num_fixed_sizes, 1);
        EXPECT_EQ(face->available_sizes[0].height, 8);
        for (int code : {5, 33, 65, 103, 129, 135, 141, 233, 255}) {
            SCOPED_TRACE("code " + std::to_string(code));
            // The same code is looked up in two ways, through its Unicode character or directly,
            // and must lead to the same picture.
            const FT_ULong character = unicode ? BdfUnicodeOfCode(static_cast<uint8_t>(code)) : FT_ULong(code);
            FT_UInt index = FT_Get_Char_Index(face, character);
            // FreeType returns index 0 for a character that the font lacks, and loading it would
            // test the wrong glyph.
            ASSERT_NE(index, 0u);
            ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_DEFAULT), 0);
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            ASSERT_EQ(bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
            ASSERT_EQ(bitmap.rows, 8u);
            ASSERT_EQ(bitmap.width, 6u);
            // The top of the picture is 7 rows above the baseline, so of the 8 rows the last lies
            // below it and holds the descenders.
            EXPECT_EQ(face->glyph->bitmap_top, 7);
            // The two sides order their pixels differently: FreeType has the leftmost in bit 7 of
            // a byte, the glyph table in bit 0, and the table counts its rows from 1. Pixel 0 of
            // row 0 is thus 0x80 in the buffer and 0x01 in Rows[code][1].
            for (int row = 0; row < 8; ++row)
                for (int x = 0; x < 6; ++x)
                    EXPECT_EQ((bitmap.buffer[row * bitmap.pitch] >> (7 - x) & 1) != 0,
                              (glyphs.Rows[code][row + 1] >> x & 1) != 0)
                        << "row " << row << " pixel " << x;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// fontconfig takes the default BDF as a font of its own, with every character of the calculator.
TEST(Nltool, BdfIsAFontForFontconfig)
{
    TempDir dir;
    ASSERT_EQ(Nltool(dir, "convert '" + BuiltFont + "' calc.bdf").Code, 0);
    // The backslash before n is doubled so that fc-query gets the two characters \n in its format
    // and prints the line end itself.
    RunResult query = Shell(dir, "fc-query -f '%{family}|%{foundry}|%{pixelsize}|%{spacing}|%{charset}\\n' calc.bdf");
    ASSERT_EQ(query.Code, 0) << query.Err;
    // A spacing of 110 is fontconfig's value for a character-cell font. The characters from e000
    // to e01e and e081 are private ones, for codes that have no Unicode character. 3b2 is absent
    // from the list, as beta shares the code of the sharp s.
    EXPECT_EQ(query.Out, "calculator|nledit|8|110|20-7e a0-ff 394 3a0 3a3 3a9 3b1 3b3-3b5 3b7-3b8 3bb 3c0-3c1 3c3-3c4 "
                         "3c9 2026 2190-2193 2202 2207 221a 221e 2220 222b 2260 2264-2265 2592 25a0 25b6 e000-e01e "
                         "e081\n");
}

// The X11 terminal fonts through pcf2bdf: 5 x 8 fits as it is, 6 x 9 needs its descenders cut.
TEST(Nltool, ImportsTheX11TerminalFonts)
{
    TempDir dir;
    const std::string misc = "/usr/share/fonts/X11/misc/";
    ASSERT_EQ(Shell(dir, "pcf2bdf -o 5x8.bdf " + misc + "5x8.pcf.gz").Code, 0);
    ASSERT_EQ(Shell(dir, "pcf2bdf -o 6x9.bdf " + misc + "6x9.pcf.gz").Code, 0);
    RunResult fits = Nltool(dir, "convert 5x8.bdf 5x8.font");
    ASSERT_EQ(fits.Code, 0) << fits.Err;
    // Without --clip a glyph too tall for the cell is an error that names the glyph and the
    // option, and no output is left behind.
    RunResult tooTall = Nltool(dir, "convert 6x9.bdf 6x9.font");
    EXPECT_EQ(tooTall.Code, 1);
    EXPECT_NE(tooTall.Err.find("nltool: 6x9.bdf: glyph \""), std::string::npos) << tooTall.Err;
    EXPECT_NE(tooTall.Err.find("--clip"), std::string::npos) << tooTall.Err;
    EXPECT_FALSE(fs::exists(dir.File("6x9.font")));
    // --clip allows the cut, and --base supplies the glyphs for the codes that the BDF does not
    // cover. The comparisons with base further down depend on that.
    ASSERT_EQ(Nltool(dir, "convert --clip --base '" + BuiltFont + "' 6x9.bdf 6x9.font").Code, 0);
    GlyphTable small = ParseFontBytes(ReadBytes(dir.File("5x8.font"))).Font;
    GlyphTable clipped = ParseFontBytes(ReadBytes(dir.File("6x9.font"))).Font;
    GlyphTable base = ParseFontBytes(ReadBytes(BuiltFont)).Font;
    for (const GlyphTable* font : {&small, &clipped}) {
        SCOPED_TRACE(font == &small ? "5x8" : "6x9");
        // Rows are counted from 1, so row 7 is the last above the baseline and row 8 has only
        // descenders. A font placed one row too low or too high would fail here.
        EXPECT_NE(font->Rows['A'][7], 0) << "capitals stand on row 7";
        EXPECT_EQ(font->Rows['A'][8], 0);
        EXPECT_NE(font->Rows['g'][8], 0) << "a descender reaches row 8";
        EXPECT_NE(font->Rows[135][7], 0) << "pi comes from U+03C0";
    }
    // The glyphs lie one after another in Rows, so 31 times the size of one covers codes 0 to 30
    // in a single comparison.
    EXPECT_EQ(std::memcmp(clipped.Rows[0], base.Rows[0], sizeof base.Rows[0] * 31), 0)
        << "codes 0 to 30 keep the base's glyphs";
    EXPECT_EQ(std::memcmp(clipped.Rows[129], base.Rows[129], sizeof base.Rows[129]), 0) << "x-bar has no Unicode glyph";
    RunResult info = Nltool(dir, "info 5x8.bdf");
    // These are the same codes that were taken from the base above: 0 to 30, and 129 for x-bar.
    EXPECT_NE(OneBlank(info.Out).find("codes not covered: 0-30, 129\n"), std::string::npos) << info.Out;
    EXPECT_NE(OneBlank(info.Out).find("too big for the cell: none\n"), std::string::npos) << info.Out;
    // The font that convert refuses without --clip is described, with the codes it would cut.
    RunResult tall = Nltool(dir, "info 6x9.bdf");
    // Describing such a font is not a failure, unlike converting it: info ends with 0 where
    // convert ended with 1.
    EXPECT_EQ(tall.Code, 0) << tall.Err;
    EXPECT_NE(OneBlank(tall.Out).find("glyphs: "), std::string::npos) << tall.Out;
    EXPECT_NE(OneBlank(tall.Out).find("character set: ISO10646-1\n"), std::string::npos) << tall.Out;
    // 36 is the first code in the list; the rest of it is left open.
    EXPECT_NE(OneBlank(tall.Out).find("too big for the cell: 36"), std::string::npos) << tall.Out;
    EXPECT_NE(tall.Out.find("(convert cuts them only with --clip)\n"), std::string::npos) << tall.Out;
}

}   // namespace
#endif
