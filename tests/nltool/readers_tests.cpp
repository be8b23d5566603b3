// Tests of the tool's files: the kinds, and round trips over real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "formats/bdf.h"
#include "formats/document_text.h"
#include "formats/encoding.h"
#include "formats/font_text.h"
#include "nltool/readers.h"
#include "support/document_bytes.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Takes document and font files through their text forms, and fonts through BDF as well, and
// expects the same encoded bytes at the end. The reference is the parsed file encoded again, not
// the file itself, because odd input may parse well and still be saved differently. Files that
// already have the saved form are also held to their own bytes or counted, so the round trips are
// known to cover them. A last test checks that documents and fonts are told apart by their bytes.
std::vector<uint8_t> FileWithText(const std::string& text, long field = -1, const std::string& after = "")
{
    return DocumentFileWithText(text, field, after);
}

// Sorted because a directory iterator gives no fixed order; the tests then visit the files in the
// same order on each run. Subfolders are not entered.
std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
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
    // Builds lines l0 to l499, each ended by a newline.
    std::string many;
    for (int i = 0; i < 500; ++i)
        many += "l" + std::to_string(i) + "\n";
    // The literal is split after the first \x0B because a hex escape takes in every hex digit that
    // follows, and the B of Bcd would become part of it.
    files.emplace_back("mark inside a line", FileWithText("ab\x0B"
                                                          "Bcd\x0B\x0B"
                                                          "U\n"));
    // Here the mark byte has nothing after it, not even a newline.
    files.emplace_back("mark as the last byte", FileWithText("ab\n\x0B"));
    files.emplace_back("line of 50", FileWithText(std::string(50, 'w') + "\n"));
    files.emplace_back("500 lines", FileWithText(many));
    files.emplace_back("cut short", FileWithText("abc\n", 41, "x"));
    files.emplace_back("data after the text", FileWithText("abc\n", -1, std::string(40, 'q')));
    files.emplace_back("no text", FileWithText("", 1));
    files.emplace_back("blank lines at the end", FileWithText("a\n   \n\n"));
    return files;
}

// doc -> text -> doc gives what the editor would save after loading the file; for a file that
// the editor wrote, those are its own bytes.
TEST(NltoolFiles, DocumentsRoundTripThroughText)
{
    // Counts passes, not files: a file that encodes to its own bytes adds one with the standard
    // escapes and one with the HP escapes.
    int editorFiles = 0;
    for (const auto& [name, bytes] : DocumentFiles())
        for (bool hp : {false, true}) {
            SCOPED_TRACE(name + (hp ? " --hp" : ""));
            ParsedDocument read = ParseDocumentBytes(bytes);
            ASSERT_TRUE(read.Ok) << read.Reason;
            DocumentBuffer back;
            // Encoded before the text conversion, so that the result depends only on the parser
            // and the encoder.
            std::vector<uint8_t> saved = EncodeDocumentBytes(read.Document);
            TextRefusal refusal{};
            const DocumentTextOptions options{hp ? TextEscapes::Hp : TextEscapes::Standard, false};
            std::string text;
            ASSERT_TRUE(DocumentToText(read.Document, options, text, refusal));
            ASSERT_TRUE(DocumentFromText(text, options, back, refusal))
                << refusal.Line << ":" << refusal.Column << ": " << refusal.Message;
            EXPECT_EQ(EncodeDocumentBytes(back), saved);
            editorFiles += saved == bytes;
        }
    // Nine files in two passes give 18. Without this floor the test could pass even if no input
    // matched its saved form.
    EXPECT_GE(editorFiles, 2 * 9) << "the corpus and the samples are files the editor wrote";
}

// Each font is encoded once, and that result is what the text form and both BDF charsets must
// reproduce.
TEST(NltoolFiles, FontsRoundTripThroughTextAndBdf)
{
    std::vector<fs::path> files = FilesIn(NLEDIT_SOURCE_DIR "/fuzz/corpus/load_font");
    files.push_back(NLEDIT_BINARY_DIR "/FONT.");
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        std::vector<uint8_t> bytes = ReadBytes(path.string());
        ParsedFont parsed = ParseFontBytes(bytes);
        ASSERT_TRUE(parsed.Ok) << parsed.Reason;
        const GlyphTable& glyphs = parsed.Font;
        GlyphTable fromText;
        std::string reason;
        std::vector<uint8_t> saved = EncodeFontBytes(glyphs);
        ASSERT_EQ(saved.size(), 2066u);
        // Only a file of the full size with S at offset 7 must come back byte for byte; others
        // need only parse and survive the conversions. The size is tested first, so offset 7 is
        // within the data.
        if (bytes.size() == 2066u && bytes[7] == 'S') {
            EXPECT_EQ(saved, bytes);
        }
        TextRefusal refusal{};
        ASSERT_TRUE(FontFromText(FontToText(glyphs), fromText, refusal)) << refusal.Message;
        EXPECT_EQ(EncodeFontBytes(fromText), saved);
        // Both charsets must lead back to the same glyphs, whichever one numbers the characters in
        // the BDF.
        for (BdfCharset charset : {BdfCharset::Unicode, BdfCharset::Calculator}) {
            BdfFont bdf;
            BdfImport import;
            ASSERT_TRUE(ParseBdf(FontToBdf(glyphs, charset), bdf, refusal)) << refusal.Message;
            ASSERT_TRUE(ImportBdf(bdf, GlyphTable{}, false, import, reason)) << reason;
            EXPECT_EQ(EncodeFontBytes(import.Glyphs), saved);
        }
    }
}

// Each sample must be accepted by its own check and refused by the other.
TEST(NltoolFiles, KindsAreToldByContent)
{
    std::vector<uint8_t> font = ReadBytes(NLEDIT_BINARY_DIR "/FONT."), document = FileWithText("a\n");
    EXPECT_TRUE(IsFontFile(font));
    EXPECT_FALSE(IsDocumentFile(font));
    EXPECT_TRUE(IsDocumentFile(document));
    EXPECT_FALSE(IsFontFile(document));
    // The calculator header with nothing after it is neither kind, so the header alone does not
    // decide.
    std::vector<uint8_t> header(CalcHeader.begin(), CalcHeader.end());
    EXPECT_FALSE(IsDocumentFile(header));
    EXPECT_FALSE(IsFontFile(header));
}

}   // namespace
