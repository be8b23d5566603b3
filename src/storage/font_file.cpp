// The font file commands: "FONT." loaded with its not-found and refusal messages, and saved.
#include "storage/font_file.h"

#include <string>

#include "dialogs/message_dialogs.h"
#include "formats/glyph_font.h"
#include "machine/files.h"
#include "machine/host.h"
#include "session/editor_state.h"
#include "session/session.h"
#include "storage/document_file.h"

// Loads the font into the session at start-up, where a missing or malformed file ends the program,
// and writes it back on request. LoadFont reads straight into FontOnDisk, the copy that SaveFont
// hands to SaveWithDialogs, so a font changed by another program meanwhile is noticed before it is
// written over. FontFileSize limits both reads.
const char* const FontFileName = "FONT.";

static const char* const LoadFontPlace = "LoadFont";

void LoadFont()
{
    DiskCopy& onDisk = Session().FontOnDisk;
    LoadAccess access = LoadAccess::None;
    const int error = FileReadForLoading(FontFileName, FontFileSize, onDisk.Bytes, access, onDisk.Stamp);
    const std::vector<uint8_t>& bytes = onDisk.Bytes;
    if (access == LoadAccess::None) {
        // Set before the refusal, because LoaderRefuse does not return.
        SetStartupHint(StartupHint::DefaultFont);
        LoaderRefuse(std::string(" Fonte non trouv\x82"
                                 "e (") +
                         FontFileName + ")",
                     LoadFontPlace);
    }
    LoaderCheck(error, LoadFontPlace);
    ParsedFont parsed = ParseFontBytes(bytes);
    if (!parsed.Ok)
        LoaderRefuse(" Fonte non correcte (ou fichier non binaire)", LoadFontPlace);
    Session().Font = parsed.Font;
    if (access == LoadAccess::ReadOnly)
        NoteReadOnly(FontFileName);
}

std::vector<uint8_t> FontFileBytes()
{
    return EncodeFontBytes(Session().Font);
}

bool SaveFont()
{
    EditorStateData& editor = Session().Editor;
    bool saved = SaveWithDialogs(FontFileName, FontFileBytes(), FontSubtitle, editor.FontModified, editor.FontMarkShown,
                                 FontMark, true, {&Session().FontOnDisk, FontFileSize});
    // A later save that fails or is declined does not clear the flag, so SendSavedFiles goes on
    // sending the font file.
    editor.FontSaved = editor.FontSaved || saved;
    return saved;
}
