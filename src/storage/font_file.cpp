// The font file "FONT.": loading with its checks, the bytes of a font file, saving.
#include "storage/font_file.h"

#include <algorithm>
#include <string>

#include "dialogs/message_dialogs.h"
#include "session/editor_state.h"
#include "storage/document_file.h"
#include "formats/encoding.h"
#include "formats/glyph_font.h"
#include "machine/files.h"
#include "machine/host.h"
#include "session/mouse_wrapper.h"
#include "screen/layout.h"

const char* const FontFileName = "FONT.";

static const char* const LoadFontPlace = "LoadFont";

void LoadFont()
{
    if (!FileExists(FontFileName)) {
        LoaderWriteLine("", LoadFontPlace);
        LoaderWriteLine(std::string(" Fonte non trouv\x82" "e (") + FontFileName + ")", LoadFontPlace);
        LoaderWriteLine("", LoadFontPlace);
        ExitProgram(0);
    }
    InputFile file;
    LoaderCheck(FileOpenRead(FontFileName, file), LoadFontPlace);
    uint8_t header[GrobHeader.size()];
    LoaderCheck(FileReadBytes(file, header, CalcSignatureLength), LoadFontPlace);
    bool valid = std::equal(header, header + CalcSignatureLength, CalcHeader.begin());
    if (valid) {
        LoaderCheck(FileReadBytes(file, header, 1), LoadFontPlace);   // the version letter, any
        LoaderCheck(FileReadBytes(file, header, GrobHeader.size()), LoadFontPlace);
        valid = std::equal(GrobHeader.begin(), GrobHeader.end(), header);
    }
    if (!valid) {
        LoaderWriteLine("", LoadFontPlace);
        LoaderWriteLine(" Fonte non correcte (ou fichier non binaire)", LoadFontPlace);
        LoaderWriteLine("", LoadFontPlace);
        LoaderCheck(FileClose(file), LoadFontPlace);
        ExitProgram(0);
    }
    uint8_t rows[GlyphCount * GlyphRows];
    LoaderCheck(FileReadBytes(file, rows, sizeof rows), LoadFontPlace);
    for (int code = 0; code < GlyphCount; code++)
        for (int row = 1; row <= GlyphRows; row++)
            GlyphFont[code][row] = rows[code * GlyphRows + row - 1];
    LoaderCheck(FileClose(file), LoadFontPlace);
}

std::vector<uint8_t> FontFileBytes()
{
    std::vector<uint8_t> bytes;
    bytes.reserve(FontFileSize);
    for (uint8_t b : CalcHeader)
        bytes.push_back(b);
    for (uint8_t b : GrobHeader)
        bytes.push_back(b);
    for (int code = 0; code < GlyphCount; code++)
        for (int row = 1; row <= GlyphRows; row++)
            bytes.push_back(GlyphFont[code][row]);
    return bytes;
}

bool SaveFont()
{
    MouseHide();
    std::string message;
    if (!ReplaceFileSafely(FontFileName, FontFileBytes(), message)) {
        WriteErrorLine("nledit: " + message);
        SaveFailedDialog(FontSubtitle);
        return false;
    }
    EditorState.FontModified = false;
    EditorState.FontMarkShown = false;
    ClearCellText(69, 34, 10);
    SavedDialog(FontSubtitle);
    return true;
}
