// Tests of the document file: the writer's exact bytes, the reader's rules, refusals, saving.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "document/document.h"
#include "session/editor_state.h"
#include "storage/document_file.h"
#include "formats/encoding.h"
#include "storage/save_support.h"
#include "support/temp_dir.h"
#include "graphics/graph.h"
#include "machine/host.h"
#include "hosts/host_headless.h"
#include "machine/mouse.h"
#include "session/session.h"

namespace {

// Checks the document file in both directions: the exact bytes DocumentFileBytes makes from the
// session's document, and what LoadDocument puts into that document from well-formed, loose and
// foreign files. FileWithText builds input files by hand, Load writes them under the session's
// file name and reads them back, and SetLine and LineText fill and read the document. The fixture
// resets the session before a test, but inside a loop the document is carried from case to case,
// so the loops clear or overwrite it themselves. A derived fixture adds screen and modified marks
// for the saving tests.
const std::string FormatMessage = " Format de fichier incorrect (ou fichier non binaire)";

// Puts text into a line from column 1 and sets its three flags.
void SetLine(int16_t line, const std::string& text, bool bold = false, bool underline = false, bool inverse = false)
{
    // Text is indexed by column first, then line, and both count from 1. Cells past the end of the
    // text keep what they held, so a shorter text does not erase a longer one.
    for (size_t i = 0; i < text.size(); i++)
        Session().Document.Text[i + 1][line] = static_cast<uint8_t>(text[i]);
    Session().Document.Bold[line] = bold;
    Session().Document.Underline[line] = underline;
    Session().Document.Inverse[line] = inverse;
}

// The 44 characters of a line, trailing blanks cut.
std::string LineText(int16_t line)
{
    std::string text;
    for (int16_t column = 1; column <= MaxColumns; column++)
        text += static_cast<char>(Session().Document.Text[column][line]);
    // For a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A document file holding text, with the length field for its size unless one is given.
std::vector<uint8_t> FileWithText(const std::string& text, long field = -1, bool epilogue = true)
{
    std::vector<uint8_t> bytes(CalcHeader.begin(), CalcHeader.end());
    bytes.insert(bytes.end(), ProgramPrologue.begin(), ProgramPrologue.end());
    // The length counts nibbles: two for each text byte plus the five of the field itself, so
    // "ab\n" gives 2 * 3 + 5 = 11. A field passed in is stored as it is, even when it does not fit
    // the text.
    uint32_t length = field < 0 ? static_cast<uint32_t>(2 * text.size() + 5) : static_cast<uint32_t>(field);
    // The field has five nibbles and starts in the middle of a byte. The extra nibble in front
    // stays 0 and becomes the low half of byte 15, so six nibbles pack into bytes 15 to 17.
    std::vector<uint8_t> nibbles(6, 0);
    Field5ToNibbles(length, nibbles.data() + 1);
    std::vector<uint8_t> packed = PackNibbles(nibbles);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    if (epilogue)
        bytes.insert(bytes.end(), ProgramEpilogue.begin(), ProgramEpilogue.end());
    return bytes;
}

// Gives a test a fresh headless host, a reset session and a document name inside its own temporary
// folder, at which no file exists yet.
class DocumentFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        ResetSession();
        Session().Editor.FileName = Dir.File("doc.nl");
    }

    // Loads bytes as the document file; returns the exit code if the program ended, else -1.
    int Load(const std::vector<uint8_t>& bytes)
    {
        // Writes to whatever name the session holds at this moment, so a test that wants another
        // file sets FileName before the call.
        WriteBytes(Session().Editor.FileName, bytes);
        return LoadOrExit();
    }
    // The program ends by throwing ProgramExit, which is caught here so that the test goes on. A
    // result of -1 means LoadDocument returned normally, and cannot be confused with the exit
    // codes 1 and 100 expected below.
    static int LoadOrExit()
    {
        try {
            LoadDocument();
        } catch (const ProgramExit& exit) {
            return exit.Code;
        }
        return -1;
    }

    TempDir Dir;
};

TEST_F(DocumentFileTest, WorkedExamplesGiveTheirExactBytes)
{
    struct Case {
        const char* Name;
        void (*Fill)();
        std::string Hex;
    };
    // These 15 bytes are the same in each example; the next three hold the length, low nibble
    // first. "D0 00 00" is the padding nibble 0 followed by 0xD = 13 = 2 * 4 + 5, for the four
    // bytes of "abc" and its line end.
    const std::string head = "48 50 48 50 34 38 2D 53 9D 2D E0 61 23 2C 2A ";
    const std::string tail = " 92 2E 00 64 00 90 63 23 2B 31 00";
    const Case cases[] = {
        {"blank", [] {}, head + "50 00 00" + tail},
        {"abc", [] { SetLine(1, "abc"); }, head + "D0 00 00 61 62 63 0A" + tail},
        {"attributes",
         [] {
             SetLine(1, "  Hi", true, true, false);
             SetLine(3, "x", false, false, true);
         },
         head + "90 02 00 0B 42 20 20 0B 55 48 69 0B 55 0A 0A 0B 49 78 0B 49 0A" + tail},
        {"flags of blank lines are not stored",
         [] {
             SetLine(1, "", true, true, true);
             SetLine(2, "abc");
         },
         head + "F0 00 00 0A 61 62 63 0A" + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Fill touches just the lines it needs, so lines from the case before would otherwise end
        // up in the bytes.
        ClearDocument(Session().Document);
        c.Fill();
        std::vector<uint8_t> bytes = DocumentFileBytes();
        EXPECT_EQ(bytes, HexBytes(c.Hex));
        // The overhead is the 18 bytes before the text and the 11 after it: the blank document
        // takes 29 bytes, "abc" takes 33.
        EXPECT_EQ(static_cast<int>(bytes.size()), ContentLength(Session().Document) + DocumentFileOverhead);
    }
}

TEST_F(DocumentFileTest, LargestDocumentRoundTripsWithEveryFlag)
{
    // 496 full lines of varied characters (no 10, 11 or blank), all three flags on each.
    auto character = [](int column, int line) {
        int c = (line * 45 + column * 7) % 256;
        // 10 would end the line, 11 could start a mark and 32 could be cut as a trailing blank, so
        // these three move up to 110, 111 and 132. The same function gives the expected cells
        // after the load.
        return static_cast<uint8_t>(c == 10 || c == 11 || c == 32 ? c + 100 : c);
    };
    for (int16_t line = 1; line <= MaxLines; line++) {
        for (int16_t column = 1; column <= MaxColumns; column++)
            Session().Document.Text[column][line] = character(column, line);
        Session().Document.Bold[line] = Session().Document.Underline[line] = Session().Document.Inverse[line] = 1;
    }
    std::vector<uint8_t> bytes = DocumentFileBytes();
    // A line takes 44 characters, one line end, 2 bytes for the bold mark and 4 each for the
    // underline and inverse pairs: 55 bytes, times 496 is 27280. The other 29 are the overhead.
    ASSERT_EQ(bytes.size(), 27280u + 29u);
    // The length is 2 * 27280 + 5 = 54565 = 0xD525; stored low nibble first after the padding
    // nibble, it reads 50 52 0D.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 15, bytes.begin() + 18), HexBytes("50 52 0D"));

    // Whatever the document held is written over: every cell, and the flags of every line.
    std::memset(Session().Document.Text, 'q', sizeof Session().Document.Text);
    // The flags were set to 1 above, so they are zeroed here; otherwise a reader that ignored the
    // marks would still pass.
    std::memset(Session().Document.Bold, 0, sizeof Session().Document.Bold);
    std::memset(Session().Document.Underline, 0, sizeof Session().Document.Underline);
    std::memset(Session().Document.Inverse, 0, sizeof Session().Document.Inverse);
    ASSERT_EQ(Load(bytes), -1);
    EXPECT_EQ(Session().Document.LastLine, MaxLines);
    for (int16_t line = 1; line <= MaxLines; line++) {
        for (int16_t column = 1; column <= MaxColumns; column++)
            ASSERT_EQ(Session().Document.Text[column][line], character(column, line)) << column << "," << line;
        ASSERT_TRUE(Session().Document.Bold[line] && Session().Document.Underline[line] &&
                    Session().Document.Inverse[line])
            << line;
    }
}

TEST_F(DocumentFileTest, ReaderRules)
{
    struct Case {
        const char* Name;
        std::string Text;
        std::vector<std::string> Lines;   // expected lines 1, 2, ... (later lines blank)
        int16_t LastLine;
        std::string Bold, Underline, Inverse;   // '1' for each of lines 1.. with the flag
    };
    const std::string full(44, 'a');
    const Case cases[] = {
        {"mark in the middle of a line", "ab\x0BUcd\n", {"abcd"}, 1, "0", "1", "0"},
        {"mark after the text", "ab\x0BI\n", {"ab"}, 1, "0", "0", "1"},
        {"lone 11 at the end", "ab\x0B", {"ab\x0B"}, 1, "0", "0", "0"},
        {"11 then a line end", "a\x0B\nb\n", {"a\x0B", "b"}, 2, "00", "00", "00"},
        {"11 then a mark",
         "\x0B\x0B"
         "Bx\n",
         {"\x0Bx"},
         1,
         "1",
         "0",
         "0"},
        {"11 then another letter", "\x0BX\x0Bi\n", {"\x0BX\x0Bi"}, 1, "0", "0", "0"},
        {"several 11s kept to the last", "\x0B\x0B\x0B", {"\x0B\x0B\x0B"}, 1, "0", "0", "0"},
        {"line of exactly 44 then 10", full + "\nb\n", {full, "b"}, 2, "00", "00", "00"},
        {"line longer than 44", full + "bc\n\x0BUd\n", {full, "bc", "d"}, 3, "000", "001", "000"},
        {"mark after a full line stays on it", full + "\x0BIx\n", {full, "x"}, 2, "00", "00", "10"},
        {"full lines without line ends",
         full + std::string(44, 'b') + "cd\n",
         {full, std::string(44, 'b'), "cd"},
         3,
         "000",
         "000",
         "000"},
        {"line end at column 45 of a full line, last byte",
         full + std::string(44, 'b') + "\n",
         {full, std::string(44, 'b')},
         2,
         "00",
         "00",
         "00"},
        {"mark at column 44",
         std::string(43, 'a') + "\x0B"
                                "Bz\n",
         {std::string(43, 'a') + "z"},
         1,
         "1",
         "0",
         "0"},
        {"blank lines", "\n\nz\n", {"", "", "z"}, 3, "000", "000", "000"},
        {"control and high codes kept",
         std::string("\x00\x1A\x7F\xFF", 4) + "\n",
         {std::string("\x00\x1A\x7F\xFF", 4)},
         1,
         "0",
         "0",
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        ASSERT_EQ(Load(FileWithText(c.Text)), -1);
        for (size_t i = 0; i < c.Lines.size(); i++)
            EXPECT_EQ(LineText(static_cast<int16_t>(i + 1)), c.Lines[i]) << "line " << i + 1;
        // The line after the last expected one must be blank, which catches text that spills over
        // or an extra line.
        EXPECT_EQ(LineText(static_cast<int16_t>(c.Lines.size() + 1)), "");
        EXPECT_EQ(Session().Document.LastLine, c.LastLine);
        // The three flag strings of a case have the same length, so the length of Bold serves for
        // all three.
        for (size_t i = 0; i < c.Bold.size(); i++) {
            int16_t line = static_cast<int16_t>(i + 1);
            EXPECT_EQ(Session().Document.Bold[line] != 0, c.Bold[i] == '1') << "bold " << line;
            EXPECT_EQ(Session().Document.Underline[line] != 0, c.Underline[i] == '1') << "underline " << line;
            EXPECT_EQ(Session().Document.Inverse[line] != 0, c.Inverse[i] == '1') << "inverse " << line;
        }
    }
}

TEST_F(DocumentFileTest, LinesPast496OverwriteTheLastLine)
{
    std::string text;
    for (int line = 1; line <= 495; line++)
        text += "a\n";
    text += "bbbb\ncc\n\x0BUd\n";   // lines 496, 497 and 498 of the file
    ASSERT_EQ(Load(FileWithText(text)), -1);
    EXPECT_EQ(LineText(495), "a");
    EXPECT_EQ(LineText(496), "dcbb");
    EXPECT_EQ(Session().Document.Underline[496], 1);
    EXPECT_EQ(Session().Document.LastLine, 496);
}

TEST_F(DocumentFileTest, FullLinesPast496OverwriteTheLastLineAndATextCutShortEndsIn26)
{
    std::string text;
    for (int line = 1; line <= 495; line++)
        text += std::string(44, 'a');
    // There are no line ends here, so lines break after 44 characters. The c line covers all of
    // the b line, then "dd" replaces its first two columns and leaves 42 of the c.
    text += std::string(44, 'b') + std::string(44, 'c') + "dd";   // lines 496, 497 and 498 of the file
    ASSERT_EQ(Load(FileWithText(text)), -1);
    EXPECT_EQ(LineText(495), std::string(44, 'a'));
    EXPECT_EQ(LineText(496), "dd" + std::string(42, 'c'));
    EXPECT_EQ(Session().Document.LastLine, 496);

    // The length announces 50 text bytes; the file ends after 46 of them.
    ClearDocument(Session().Document);
    ASSERT_EQ(Load(FileWithText(std::string(46, 'e'), 2 * 50 + 5, false)), -1);
    EXPECT_EQ(LineText(1), std::string(44, 'e'));
    EXPECT_EQ(LineText(2), "ee\x1A\x1A\x1A\x1A");
}

TEST_F(DocumentFileTest, LooseFilesStillLoad)
{
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        std::string Line1;
        int16_t LastLine;
    };
    std::vector<uint8_t> versionE = FileWithText("ab\n");
    // Byte 7 is the last of the eight header bytes, and the reader accepts another letter there.
    versionE[7] = 'E';
    std::vector<uint8_t> prologueNibble = FileWithText("ab\n");
    // The low half of byte 15 ends the fixed part and the high half starts the length, so OR with
    // 0x0F changes the first and leaves the length intact.
    prologueNibble[15] |= 0x0F;
    std::vector<uint8_t> badEpilogue = FileWithText("ab\n", -1, false);
    badEpilogue.insert(badEpilogue.end(), {0xDE, 0xAD});
    // An odd nibble is dropped when the length is turned into bytes: a field of 10 gives (10 - 5)
    // / 2 = 2, so "abc" loads as "ab", while 12 gives 3 and loads it whole. A field of 17
    // announces six bytes; with two present, four are filled with 0x1A.
    const Case cases[] = {
        {"any version letter", versionE, "ab", 1},
        {"any low nibble at offset 15", prologueNibble, "ab", 1},
        {"damaged epilogue", badEpilogue, "ab", 1},
        {"no epilogue at all", FileWithText("ab\n", -1, false), "ab", 1},
        {"file ends inside the text", FileWithText("ab", 2 * 6 + 5, false), "ab\x1A\x1A\x1A\x1A", 1},
        {"length field 0", FileWithText("", 0), "", 1},
        {"length field one below", FileWithText("abc", 2 * 3 + 4), "ab", 1},
        {"length field one above", FileWithText("abc", 2 * 3 + 6), "abc", 1},
        {"nothing after the header", FileWithText("", -1, false), "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        ASSERT_EQ(Load(c.Bytes), -1);
        EXPECT_EQ(LineText(1), c.Line1);
        EXPECT_EQ(LineText(2), "");
        EXPECT_EQ(Session().Document.LastLine, c.LastLine);
        EXPECT_TRUE(HeadlessConsole().empty());
    }
}

TEST_F(DocumentFileTest, ForeignFilesAreRefusedWithTheFormatMessage)
{
    std::vector<uint8_t> good = FileWithText("ab\n");
    // Works on a copy with one byte changed, so a refusal can come from that byte alone. Offsets 0
    // and 6 are the ends of the header without its version letter, 8 and 14 the ends of the
    // prologue's whole bytes.
    auto changed = [&](size_t offset, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"shorter than the prologue", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
        {"header in lower case", changed(0, 'h')},
        {"last header letter", changed(6, '_')},
        {"first prologue byte", changed(8, 0x9E)},
        {"last prologue byte", changed(14, 0x2B)},
        {"text file", std::vector<uint8_t>{'H', 'e', 'l', 'l', 'o', '\n'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The console is compared in full below, so each case starts the host afresh and does not
        // see the message of the case before.
        HeadlessStart();
        ClearDocument(Session().Document);
        EXPECT_EQ(Load(c.Bytes), 1);
        EXPECT_EQ(HeadlessConsole(), (std::vector<std::string>{"", FormatMessage, ""}));
        EXPECT_EQ(LineText(1), "");
    }
}

TEST_F(DocumentFileTest, MissingOrUnreadableFileGivesAnEmptyDocument)
{
    std::filesystem::create_directory(Dir.File("folder"));
    // Covers a file that does not exist, a folder in place of a file, and a path whose folder does
    // not exist. None of them may end the program.
    std::vector<std::string> names = {Dir.File("missing.nl"), Dir.File("folder"), Dir.File("nowhere/doc.nl"),
                                      std::string()};
#ifdef _WIN32
    // Device names, which every Windows folder holds, as DOS ones did.
    names.insert(names.end(), {"NUL", "nul.nl", "COM1", Dir.File("con.nl")});
#else
    // A file whose bits forbid reading, for every user alike.
    WriteBytes(Dir.File("unreadable.nl"), FileWithText("ab\n"));
    chmod(Dir.File("unreadable.nl").c_str(), 0200);
    names.insert(names.end(), {Dir.File("unreadable.nl"), "/dev/null", "/dev/zero"});
#endif
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Whatever the document held, it is blank after the load.
        SetLine(1, "left over", true, true, true);
        SetLine(MaxLines, "left over");
        // Text in the first and the last line together with LastLine at its maximum shows that the
        // load blanks the document up to its end, and does not stop at the lines a short file
        // would use.
        Session().Document.LastLine = MaxLines;
        Session().Editor.FileName = name;
        EXPECT_EQ(LoadOrExit(), -1);
        EXPECT_EQ(LineText(1), "");
        EXPECT_EQ(LineText(MaxLines), "");
        EXPECT_FALSE(Session().Document.Bold[1] || Session().Document.Inverse[1] || Session().Document.Underline[1]);
        EXPECT_EQ(Session().Document.LastLine, 1);
        EXPECT_TRUE(HeadlessConsole().empty());
    }
}

// A read-only document opens with its text, marked read-only, and standard error says so.
TEST_F(DocumentFileTest, ReadOnlyFileOpensWithItsText)
{
    WriteBytes(Dir.File("readonly.nl"), FileWithText("ab\n"));
    // The bytes are written before the write permission is taken away, because afterwards the file
    // could not be opened for writing.
    chmod(Dir.File("readonly.nl").c_str(), 0444);
    Session().Editor.FileName = Dir.File("readonly.nl");
    EXPECT_EQ(LoadOrExit(), -1);
    EXPECT_EQ(LineText(1), "ab");
    EXPECT_TRUE(Session().Editor.ReadOnly);
    EXPECT_TRUE(HeadlessConsole().empty());
    // The notice goes to the errors and not to the console, and it must come exactly once.
    ASSERT_EQ(HeadlessErrors().size(), 1u);
    EXPECT_NE(HeadlessErrors()[0].find("readonly.nl is read-only"), std::string::npos) << HeadlessErrors()[0];
}

TEST_F(DocumentFileTest, ReadFailureIsARunTimeError)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a file that opens and then fails to read, as /proc/self/mem on Linux";
#endif
    // The process's own memory opens for reading and writing, but reading offset 0 fails.
    Session().Editor.FileName = "/proc/self/mem";
    // The number in the console message is also the exit code, which sets a failed read apart from
    // a wrong format, where the program ends with 1.
    EXPECT_EQ(LoadOrExit(), 100);
    EXPECT_EQ(HeadlessConsole(), (std::vector<std::string>{"Runtime error 100 at LoadDocument."}));
}

class SaveDocumentTest : public DocumentFileTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it resets the session; text and flags set before it
        // would be lost.
        DocumentFileTest::SetUp();
        PrepareScreenForSave();
        SetLine(1, "abc");
        // Both the document's and the font's marks are set, so a test can see that saving the
        // document clears its own pair and leaves the font's alone.
        Session().Editor.FileModified = Session().Editor.FileMarkShown = true;
        Session().Editor.FontModified = Session().Editor.FontMarkShown = true;
    }
    // The member has the same name as the global helper and hides it, so the leading :: is needed
    // to reach the helper. The tests expect 1 for a successful save and 0 for a failed one.
    static int SaveAndClose() { return ::SaveAndClose(SaveDocument); }
};

TEST_F(SaveDocumentTest, SuccessWritesTheFileAndClearsTheDocumentState)
{
    // The old file has 100 bytes and the new one 33, so bytes left over from the old file would
    // show in the comparison.
    WriteBytes(Session().Editor.FileName, std::vector<uint8_t>(100, 'x'));
    // A save asks first when the file on disk differs from the copy the session knows. Recording
    // the copy here keeps that question away, as no answer is scripted.
    Session().DocumentOnDisk = ReadDiskCopy(Session().Editor.FileName, DocumentReadLimit);   // as the editor read it
    EXPECT_EQ(SaveAndClose(), 1);
    EXPECT_EQ(ReadBytes(Session().Editor.FileName), DocumentFileBytes());
    EXPECT_FALSE(Session().Editor.FileModified);
    EXPECT_FALSE(Session().Editor.FileMarkShown);
    EXPECT_TRUE(Session().Editor.FontModified && Session().Editor.FontMarkShown);
    EXPECT_TRUE(MousePointerVisible());
}

TEST_F(SaveDocumentTest, FirstSaveCreatesTheFile)
{
    EXPECT_EQ(SaveAndClose(), 1);
    // "abc" and its line end are 4 bytes, and the fixed parts add 29.
    EXPECT_EQ(ReadBytes(Session().Editor.FileName).size(), 33u);
}

TEST_F(SaveDocumentTest, FailureKeepsTheOldFileAndTheModifiedState)
{
    std::vector<uint8_t> old = FileWithText("old\n");
    WriteBytes(Session().Editor.FileName, old);
    Session().DocumentOnDisk = ReadDiskCopy(Session().Editor.FileName, DocumentReadLimit);
    // Write permission goes after the file is written and its disk copy recorded, so it is the
    // refused write that stops the save and not the question about a changed file.
    chmod(Session().Editor.FileName.c_str(), 0444);
    EXPECT_EQ(SaveAndClose(), 0);
    EXPECT_EQ(ReadBytes(Session().Editor.FileName), old);
    EXPECT_TRUE(Session().Editor.FileModified);
    EXPECT_TRUE(Session().Editor.FileMarkShown);
    EXPECT_EQ(LineText(1), "abc");
    EXPECT_TRUE(MousePointerVisible());
    EXPECT_EQ(HeadlessErrors().size(), 1u);
}

}   // namespace

namespace {

TEST_F(DocumentFileTest, SamplesLoadWithTheirAttributes)
{
    for (const char* name : {"bienvenue.nl", "symboles.nl"}) {
        SCOPED_TRACE(name);
        HeadlessStart();
        ClearDocument(Session().Document);
        Session().Editor.FileName = std::string(NLEDIT_BINARY_DIR) + "/samples/" + name;
        // Reads the file before the load, as the reference for the bytes written back at the end.
        std::vector<uint8_t> bytes = ReadBytes(Session().Editor.FileName);
        ASSERT_EQ(LoadOrExit(), -1);
        EXPECT_TRUE(HeadlessConsole().empty());
        // The flags are gathered over the whole document, so a sample has to use bold, underline
        // and inverse somewhere, not on the same line.
        bool bold = false, underline = false, inverse = false;
        for (int16_t line = 1; line <= MaxLines; line++) {
            bold = bold || Session().Document.Bold[line];
            underline = underline || Session().Document.Underline[line];
            inverse = inverse || Session().Document.Inverse[line];
        }
        EXPECT_TRUE(bold && underline && inverse);
        EXPECT_GT(Session().Document.LastLine, 24);
        // Byte equality also needs the sample to be stored as the writer would store it: a flag on
        // a blank line, for one, would load but not be written again.
        EXPECT_EQ(DocumentFileBytes(), bytes);   // written back byte for byte
    }
}

}   // namespace
