// Fuzz targets for the two loaders: arbitrary bytes as a document file and as the font file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "document/document.h"
#include "session/editor_state.h"
#include "storage/document_file.h"
#include "formats/encoding.h"
#include "storage/font_file.h"
#include "formats/glyph_font.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "machine/host.h"
#include "hosts/host_headless.h"

namespace {

constexpr uint8_t EndOfFileByte = 26;   // what a reader gets for every byte past the end
constexpr uint8_t FontFiller = 0xA5;    // glyph bytes before loading, to see what the loader wrote

// The file as the readers see it: its bytes, then 26 for ever.
uint8_t ByteAt(const uint8_t* data, size_t size, size_t offset)
{
    return offset < size ? data[offset] : EndOfFileByte;
}

template <size_t N>
bool BytesAre(const uint8_t* data, size_t size, size_t offset, const std::array<uint8_t, N>& expected, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (ByteAt(data, size, offset + i) != expected[i])
            return false;
    return true;
}

// The loaders refuse with exactly these three console lines and exit code 0.
void CheckRefusal(int code, const std::string& message)
{
    FuzzCheck(code == 0, "a refusal ended with exit code " + std::to_string(code));
    std::vector<std::string> expected{"", message, ""};
    FuzzCheck(HeadlessConsole() == expected, "a refusal printed something other than its three lines");
}

bool DocumentIsBlank()
{
    for (int line = 1; line <= MaxLines; ++line) {
        if (Document.Bold[line] != 0 || Document.Underline[line] != 0 || Document.Inverse[line] != 0)
            return false;
        for (int column = 1; column <= MaxColumns; ++column)
            if (Document.Text[column][line] != 32)
                return false;
    }
    return true;
}

} // namespace

int FuzzLoadDocument(const uint8_t* data, size_t size)
{
    HeadlessStart();
    const std::string path = WorkspacePath("input.nl");
    WriteFuzzFile(path, std::vector<uint8_t>(data, data + size));
    EditorState = EditorStateData{};
    EditorState.FileName = path;
    ClearDocument();

    bool refused = false;
    try {
        LoadDocument();
    } catch (const ProgramExit& exit) {
        refused = true;
        CheckRefusal(exit.Code, " Format de fichier incorrect (ou fichier non binaire)");
    }

    const bool wellFormed = BytesAre(data, size, 0, CalcHeader, CalcSignatureLength) &&
                            BytesAre(data, size, CalcHeader.size(), ProgramPrologue, ProgramPrologue.size());
    FuzzCheck(refused != wellFormed, refused ? "a file with the right header and prologue was refused"
                                             : "a file with a wrong header or prologue was accepted");
    if (refused) {
        FuzzCheck(DocumentIsBlank() && Document.LastLine == 1, "a refused file left text or flags behind");
        return 0;
    }

    FuzzCheck(HeadlessConsole().empty(), "loading a document printed something");
    std::string fault = DocumentShapeFault(Document, 1);
    FuzzCheck(fault.empty(), fault);
    for (int line = 1; line <= MaxLines; ++line)
        for (int column = 1; column <= MaxColumns; ++column)
            FuzzCheck(Document.Text[column][line] != LineEndByte, "a line end was stored as a character");

    // What was loaded is saved and loaded back unchanged, unless the text holds a character 11
    // right before B, I or U, which the file cannot tell from a line attribute.
    if (!HasMarkLookalike(Document)) {
        fault = SaveLoadDifference();
        FuzzCheck(fault.empty(), fault);
    }
    return 0;
}

int FuzzLoadFont(const uint8_t* data, size_t size)
{
    HeadlessStart();
    FuzzWorkspace();   // the current directory, where FONT. is looked up
    WriteFuzzFile(WorkspacePath(FontFileName), std::vector<uint8_t>(data, data + size));
    std::memset(GlyphFont, FontFiller, sizeof GlyphFont);

    bool refused = false;
    try {
        LoadFont();
    } catch (const ProgramExit& exit) {
        refused = true;
        CheckRefusal(exit.Code, " Fonte non correcte (ou fichier non binaire)");
    }

    const bool wellFormed = BytesAre(data, size, 0, CalcHeader, CalcSignatureLength) &&
                            BytesAre(data, size, CalcHeader.size(), GrobHeader, GrobHeader.size());
    FuzzCheck(refused != wellFormed, refused ? "a font with the right headers was refused"
                                             : "a font with a wrong header was accepted");
    for (int code = 0; code < GlyphCount; ++code)
        FuzzCheck(GlyphFont[code][0] == FontFiller, "the unused row 0 of a glyph was written");
    if (refused) {
        for (int code = 0; code < GlyphCount; ++code)
            for (int row = 1; row <= GlyphRows; ++row)
                FuzzCheck(GlyphFont[code][row] == FontFiller, "a refused font changed the glyphs");
        return 0;
    }

    FuzzCheck(HeadlessConsole().empty(), "loading the font printed something");
    // Saving gives the file back: its first 2,066 bytes (26 past its end) with the writer's version letter.
    std::vector<uint8_t> expected(FontFileSize);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = ByteAt(data, size, i);
    expected[CalcSignatureLength] = CalcHeader[CalcSignatureLength];
    FuzzCheck(FontFileBytes() == expected, "the loaded font does not save back to the file's bytes");
    return 0;
}
