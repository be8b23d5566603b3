// Tests of the tool's file reading against the editor's loader, and round trips over real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "formats/bdf.h"
#include "formats/document_text.h"
#include "formats/encoding.h"
#include "formats/font_text.h"
#include "formats/glyph_font.h"
#include "nltool/calc_files.h"
#include "session/editor_state.h"
#include "storage/document_file.h"
#include "support/temp_dir.h"
#include "hosts/host_headless.h"
#include "machine/host.h"

namespace {

namespace fs = std::filesystem;

// A document file with this text string; field overrides the length field.
std::vector<uint8_t> FileWithText(const std::string& text, long field = -1, const std::string& after = "")
{
    // The bytes go in the order header, prologue, length field, text, epilogue. A nonempty after
    // takes the place of the epilogue, so an empty one cannot ask for a file that stops right at
    // its text.
    std::vector<uint8_t> bytes(CalcHeader.begin(), CalcHeader.end());
    bytes.insert(bytes.end(), ProgramPrologue.begin(), ProgramPrologue.end());
    // The length takes the five nibbles from index 1 on; index 0 stays zero and makes the count
    // even, for packing into whole bytes.
    std::vector<uint8_t> nibbles(6, 0);
    // The length counts nibbles, two for each byte of text plus the five of the field itself:
    // "abc\n" gives 2 * 4 + 5 = 13. A field of 0 or more is written as given, even when it
    // disagrees with the text.
    Field5ToNibbles(field < 0 ? static_cast<uint32_t>(2 * text.size() + 5) : static_cast<uint32_t>(field),
                    nibbles.data() + 1);
    std::vector<uint8_t> length = PackNibbles(nibbles);
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    if (after.empty())
        bytes.insert(bytes.end(), ProgramEpilogue.begin(), ProgramEpilogue.end());
    else
        bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
}

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // directory_iterator promises no order, so sorting keeps the order of the cases the same from
    // run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Every document file the tests have: the fuzz corpus, the built samples and hand-made oddities.
std::vector<std::pair<std::string, std::vector<uint8_t>>> DocumentFiles()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const fs::path& path : FilesIn(NLEDIT_SOURCE_DIR "/fuzz/corpus/load_document"))
        files.emplace_back(path.filename().string(), ReadBytes(path.string()));
    for (const char* name : {"bienvenue.nl", "symboles.nl"})
        files.emplace_back(name, ReadBytes(std::string(NLEDIT_BINARY_DIR "/samples/") + name));
    // 500 lines are 4 more than the 496 a document holds. The number in each line makes them
    // differ, so a wrong choice of the lines kept would show.
    std::string many;
    for (int i = 0; i < 500; ++i)
        many += "l" + std::to_string(i) + "\n";
    // The literal is split after \x0B because a hex escape takes in every hex digit that follows,
    // and B, c and d would become part of it.
    files.emplace_back("mark inside a line", FileWithText("ab\x0B" "Bcd\x0B\x0B" "U\n"));
    files.emplace_back("mark as the last byte", FileWithText("ab\n\x0B"));
    files.emplace_back("line of 50", FileWithText(std::string(50, 'w') + "\n"));
    files.emplace_back("500 lines", FileWithText(many));
    // A field of 41 promises (41 - 5) / 2 = 18 bytes of text, but only "abc\n" and "x" follow, so
    // the file ends 13 bytes early.
    files.emplace_back("cut short", FileWithText("abc\n", 41, "x"));
    files.emplace_back("data after the text", FileWithText("abc\n", -1, std::string(40, 'q')));
    // A length of 1 is less than the five nibbles that the field counts for itself, so the size of
    // the text would work out as negative.
    files.emplace_back("no text", FileWithText("", 1));
    files.emplace_back("blank lines at the end", FileWithText("a\n   \n\n"));
    return files;
}

// The cells, flags and last line of two documents agree (index 0 of each array is unused).
::testing::AssertionResult SameDocument(const DocumentBuffer& a, const DocumentBuffer& b)
{
    for (int line = 1; line <= MaxLines; ++line) {
        for (int column = 1; column <= MaxColumns; ++column)
            if (a.Text[column][line] != b.Text[column][line])
                return ::testing::AssertionFailure() << "cell " << column << ", " << line;
        if (a.Bold[line] != b.Bold[line] || a.Underline[line] != b.Underline[line] || a.Inverse[line] != b.Inverse[line])
            return ::testing::AssertionFailure() << "flags of line " << line;
    }
    if (a.LastLine != b.LastLine)
        return ::testing::AssertionFailure() << "last line " << a.LastLine << " and " << b.LastLine;
    return ::testing::AssertionSuccess();
}

TEST(CalcFiles, DocumentsReadAsTheEditorLoadsThem)
{
    TempDir dir;
    for (const auto& [name, bytes] : DocumentFiles()) {
        SCOPED_TRACE(name);
        DocumentBuffer read;
        DocumentReading reading;
        std::string reason;
        ASSERT_TRUE(ParseDocumentFile(bytes, read, reading, reason)) << reason;
        // The loader works on the globals Document and EditorState, so each file starts from a
        // cleared document and a fresh state; cells left by the file before could show up as
        // differences. EditorState is replaced as a whole, which is why FileName is set after
        // that.
        HeadlessStart();
        ClearDocument();
        EditorState = EditorStateData{};
        EditorState.FileName = dir.File("doc.nl");
        WriteBytes(EditorState.FileName, bytes);
        LoadDocument();
        EXPECT_TRUE(SameDocument(read, Document));
    }
}

TEST(CalcFiles, WhatTheReaderChangesIsCounted)
{
    struct Case {
        const char* Name;
        std::vector<uint8_t> File;
        int Wrapped, Past496, Missing, After;
    };
    std::string many(500, '\n');
    // A line of 100 splits into 44 + 44 + 12, counted as 2 wrapped lines, and 500 lines go 4 past
    // 496. The 11 bytes after the text are the epilogue; in the last case the 40 letters stand in
    // its place.
    const Case cases[] = {
        {"editor's file", FileWithText("abc\n"), 0, 0, 0, 11},
        {"line of 100", FileWithText(std::string(100, 'w') + "\n"), 2, 0, 0, 11},
        {"500 lines", FileWithText(many), 0, 4, 0, 11},
        {"cut short", FileWithText("abc\n", 41, "x"), 0, 0, 13, 0},
        {"data after", FileWithText("abc\n", -1, std::string(40, 'q')), 0, 0, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DocumentBuffer read;
        DocumentReading reading;
        std::string reason;
        ASSERT_TRUE(ParseDocumentFile(c.File, read, reading, reason));
        EXPECT_EQ(reading.WrappedLines, c.Wrapped);
        EXPECT_EQ(reading.LinesPast496, c.Past496);
        EXPECT_EQ(reading.MissingBytes, c.Missing);
        EXPECT_EQ(reading.BytesAfterText, c.After);
    }
}

// doc -> text -> doc gives what the editor would save after loading the file; for a file that
// the editor wrote, those are its own bytes.
TEST(CalcFiles, DocumentsRoundTripThroughText)
{
    int editorFiles = 0;
    for (const auto& [name, bytes] : DocumentFiles())
        for (bool hp : {false, true}) {
            SCOPED_TRACE(name + (hp ? " --hp" : ""));
            DocumentBuffer read, back;
            DocumentReading reading;
            std::string reason;
            ASSERT_TRUE(ParseDocumentFile(bytes, read, reading, reason));
            std::vector<uint8_t> saved = EncodeDocumentFile(read);
            TextRefusal refusal{};
            ASSERT_TRUE(DocumentFromText(DocumentToText(read, DocumentTextOptions{hp, false}), {}, back, refusal))
                << refusal.Line << ":" << refusal.Column << ": " << refusal.Message;
            EXPECT_EQ(EncodeDocumentFile(back), saved);
            // The comparison adds 0 or 1, and each file passes twice, with and without hp, so the
            // check below asks for at least nine files whose bytes equal their saved form.
            editorFiles += saved == bytes;
        }
    EXPECT_GE(editorFiles, 2 * 9) << "the corpus and the samples are files the editor wrote";
}

TEST(CalcFiles, FontsRoundTripThroughTextAndBdf)
{
    std::vector<fs::path> files = FilesIn(NLEDIT_SOURCE_DIR "/fuzz/corpus/load_font");
    files.push_back(NLEDIT_BINARY_DIR "/FONT.");
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        std::vector<uint8_t> bytes = ReadBytes(path.string());
        GlyphSet glyphs, fromText;
        std::string reason;
        ASSERT_TRUE(ParseFontFile(bytes, glyphs, reason)) << reason;
        std::vector<uint8_t> saved = EncodeFontFile(glyphs);
        ASSERT_EQ(saved.size(), 2066u);
        // Only a font of full length with S at byte 7 is expected back byte for byte. For any
        // other, saved is the reference that both round trips must reproduce.
        if (bytes.size() == 2066u && bytes[7] == 'S') {
            EXPECT_EQ(saved, bytes);
        }
        TextRefusal refusal{};
        ASSERT_TRUE(FontFromText(FontToText(glyphs), fromText, refusal)) << refusal.Message;
        EXPECT_EQ(EncodeFontFile(fromText), saved);
        BdfFont bdf;
        BdfImport import;
        ASSERT_TRUE(ParseBdf(FontToBdf(glyphs), bdf, refusal)) << refusal.Message;
        // The import is given an empty glyph set, not glyphs, so equal bytes at the end show that
        // the BDF text carried the whole font.
        ASSERT_TRUE(ImportBdf(bdf, GlyphSet{}, false, import, reason)) << reason;
        EXPECT_EQ(EncodeFontFile(import.Glyphs), saved);
    }
}

TEST(CalcFiles, KindsAreToldByContent)
{
    std::vector<uint8_t> font = ReadBytes(NLEDIT_BINARY_DIR "/FONT."), document = FileWithText("a\n");
    EXPECT_TRUE(IsFontFile(font));
    EXPECT_FALSE(IsDocumentFile(font));
    EXPECT_TRUE(IsDocumentFile(document));
    EXPECT_FALSE(IsFontFile(document));
    // The header by itself must not be enough for either kind: a file that stops right after it is
    // neither a font nor a document.
    std::vector<uint8_t> header(CalcHeader.begin(), CalcHeader.end());
    EXPECT_FALSE(IsDocumentFile(header));
    EXPECT_FALSE(IsFontFile(header));
    GlyphSet glyphs;
    DocumentBuffer read;
    DocumentReading reading;
    std::string reason;
    EXPECT_FALSE(ParseFontFile(document, glyphs, reason));
    EXPECT_NE(reason.find("not a font file"), std::string::npos);
    EXPECT_FALSE(ParseDocumentFile(font, read, reading, reason));
    EXPECT_NE(reason.find("not a document file"), std::string::npos);
}

} // namespace
