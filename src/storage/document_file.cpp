// The document file: existence test, loading with the reader's rules, the file's bytes, saving.
#include "storage/document_file.h"

#include <algorithm>

#include "dialogs/message_dialogs.h"
#include "document/document.h"
#include "session/editor_state.h"
#include "formats/encoding.h"
#include "machine/console.h"
#include "machine/files.h"
#include "machine/host.h"
#include "session/mouse_wrapper.h"
#include "screen/layout.h"
#include "machine/runtime_error.h"

static const char* const LoadDocumentPlace = "LoadDocument";

bool FileExists(const std::string& name) { return FileOpensReadWrite(name); }

void LoaderCheck(int dosError, const char* place)
{
    if (dosError != 0)
        RunTimeError(dosError, place);
}

void LoaderWriteLine(const std::string& text, const char* place)
{
    WriteLine(text);
    LoaderCheck(ConsoleIoResult(), place);
}

[[noreturn]] static void RefuseDocument(InputFile& file)
{
    LoaderWriteLine("", LoadDocumentPlace);
    LoaderWriteLine(" Format de fichier incorrect (ou fichier non binaire)", LoadDocumentPlace);
    LoaderWriteLine("", LoadDocumentPlace);
    FileClose(file);   // the program ends here; the handle is only given back
    ExitProgram(0);
}

// The reader's position in the document and the text bytes still to take.
struct TextReader {
    InputFile* File;       // the open document file
    int32_t Left;          // text bytes not yet taken
    int16_t Line;          // line being filled, 1 to 496
    int16_t Column;        // next column, 1 to 45 (45: the line is full)
};

static uint8_t TakeByte(TextReader& reader)
{
    uint8_t b;
    LoaderCheck(FileReadBytes(*reader.File, &b, 1), LoadDocumentPlace);
    reader.Left--;
    return b;
}

static void NextLine(TextReader& reader)
{
    if (reader.Line < MaxLines)
        reader.Line++;
    reader.Column = 1;
}

static void StoreChar(TextReader& reader, uint8_t character)
{
    if (reader.Column > MaxColumns)
        NextLine(reader);
    Document.Text[reader.Column][reader.Line] = character;
    reader.Column++;
}

static void ReadText(TextReader& reader)
{
    bool pending = false;   // b was read ahead after a mark byte and is still to be handled
    uint8_t b = 0;
    while (pending || reader.Left > 0) {
        if (!pending)
            b = TakeByte(reader);
        pending = false;
        bool last = reader.Left == 0;
        if (b == LineEndByte) {
            if (last)
                reader.Column = 1;
            else
                NextLine(reader);
        } else if (b == MarkByte && !last) {
            uint8_t c = TakeByte(reader);
            if (c == 'B')
                Document.Bold[reader.Line] = 1;
            else if (c == 'I')
                Document.Inverse[reader.Line] = 1;
            else if (c == 'U')
                Document.Underline[reader.Line] = 1;
            else {
                StoreChar(reader, MarkByte);
                b = c;
                pending = true;
            }
        } else {
            StoreChar(reader, b);
        }
    }
}

void LoadDocument()
{
    const std::string& name = EditorState.FileName;
    if (!FileExists(name))
        return;
    InputFile file;
    LoaderCheck(FileOpenRead(name, file), LoadDocumentPlace);
    uint8_t bytes[ProgramPrologue.size()];
    LoaderCheck(FileReadBytes(file, bytes, CalcSignatureLength), LoadDocumentPlace);
    if (!std::equal(bytes, bytes + CalcSignatureLength, CalcHeader.begin()))
        RefuseDocument(file);
    LoaderCheck(FileReadBytes(file, bytes, 1), LoadDocumentPlace);   // the version letter, any
    LoaderCheck(FileReadBytes(file, bytes, ProgramPrologue.size()), LoadDocumentPlace);
    if (!std::equal(ProgramPrologue.begin(), ProgramPrologue.end(), bytes))
        RefuseDocument(file);
    uint8_t length[3];
    LoaderCheck(FileReadBytes(file, length, 3), LoadDocumentPlace);
    // The low nibble of the first byte closes the string prologue and is not looked at.
    uint8_t nibbles[5] = {HighNibble(length[0]), LowNibble(length[1]), HighNibble(length[1]),
                          LowNibble(length[2]), HighNibble(length[2])};
    int32_t stringLengthField = static_cast<int32_t>(Field5FromNibbles(nibbles));
    TextReader reader{&file, (stringLengthField + 1) / 2 - 3, 1, 1};
    if (reader.Left >= 1)
        ReadText(reader);
    Document.LastLine = reader.Line;
    LoaderCheck(FileClose(file), LoadDocumentPlace);
}

static void AppendMark(std::vector<uint8_t>& bytes, uint8_t letter)
{
    bytes.push_back(MarkByte);
    bytes.push_back(letter);
}

std::vector<uint8_t> DocumentFileBytes()
{
    int32_t n = ContentLength();
    std::vector<uint8_t> bytes(CalcHeader.begin(), CalcHeader.end());
    bytes.insert(bytes.end(), ProgramPrologue.begin(), ProgramPrologue.end());
    // The string prologue's last nibble 0, then the 5-nibble string length.
    std::vector<uint8_t> nibbles(6, 0);
    Field5ToNibbles(static_cast<uint32_t>(2 * n + 5), nibbles.data() + 1);
    std::vector<uint8_t> length = PackNibbles(nibbles);
    bytes.insert(bytes.end(), length.begin(), length.end());
    for (int16_t line = 1; line <= Document.LastLine; line++) {
        int16_t last = LastNonBlank(line);
        if (last != 0) {
            int16_t first = FirstNonBlank(line);
            if (Document.Bold[line])
                AppendMark(bytes, 'B');
            bytes.insert(bytes.end(), static_cast<size_t>(first - 1), ' ');
            if (Document.Underline[line])
                AppendMark(bytes, 'U');
            if (Document.Inverse[line])
                AppendMark(bytes, 'I');
            for (int16_t column = first; column <= last; column++)
                bytes.push_back(Document.Text[column][line]);
            if (Document.Underline[line])
                AppendMark(bytes, 'U');
            if (Document.Inverse[line])
                AppendMark(bytes, 'I');
        }
        bytes.push_back(LineEndByte);
    }
    bytes.insert(bytes.end(), ProgramEpilogue.begin(), ProgramEpilogue.end());
    return bytes;
}

bool SaveDocument()
{
    std::string message;
    bool written = ReplaceFileSafely(EditorState.FileName, DocumentFileBytes(), message);
    MouseHide();
    if (!written) {
        WriteErrorLine("nledit: " + message);
        SaveFailedDialog(DocumentSubtitle);
        return false;
    }
    EditorState.FileModified = false;
    EditorState.FileMarkShown = false;
    ClearCellText(69, 32, 10);
    SavedDialog(DocumentSubtitle);
    return true;
}
