// The font file commands: "FONT." loaded with its not-found and refusal messages, and saved.
#include "storage/font_file.h"

#include <cstring>
#include <string>

#include "dialogs/message_dialogs.h"
#include "formats/glyph_font.h"
#include "machine/host.h"
#include "session/editor_state.h"
#include "storage/document_file.h"

const char* const FontFileName = "FONT.";

static const char* const LoadFontPlace = "LoadFont";

void LoadFont()
{
    if (!FileExists(FontFileName))
        LoaderRefuse(std::string(" Fonte non trouv\x82"
                                 "e (") +
                         FontFileName + ")",
                     LoadFontPlace);
    ParsedFont parsed = ParseFontBytes(LoaderReadFile(FontFileName, FontFileSize, LoadFontPlace));
    if (!parsed.Ok)
        LoaderRefuse(" Fonte non correcte (ou fichier non binaire)", LoadFontPlace);
    for (int code = 0; code < GlyphCount; code++)
        for (int row = 1; row <= GlyphRows; row++)
            GlyphFont[code][row] = parsed.Font.Rows[code][row];
}

std::vector<uint8_t> FontFileBytes()
{
    GlyphTable font;
    std::memcpy(font.Rows, GlyphFont, sizeof font.Rows);
    return EncodeFontBytes(font);
}

bool SaveFont()
{
    return SaveWithDialogs(FontFileName, FontFileBytes(), FontSubtitle, EditorState.FontModified,
                           EditorState.FontMarkShown, FontMark);
}
