// Fuzz target for the main loop: a starting document, then keys and clicks, checked after every poll.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "document/document.h"
#include "session/editor_state.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "machine/host.h"
#include "hosts/host_headless.h"
#include "machine/keyboard.h"
#include "machine/vga.h"
#include "screen/layout.h"
#include "screen/pointer_fields.h"
#include "screen/text_view.h"
#include "session/session.h"
#include "shell/startup.h"
#include "machine/machine.h"

namespace {

constexpr size_t MaxOperations = 120;   // operations decoded from one input, to bound its run time
const char* const DocumentName = "doc.nl";

// The fuzz input read front to back; past its end every byte is 0.
struct InputReader {
    const uint8_t* Data;   // the input
    size_t Size;           // its length, bytes
    size_t Offset;         // next byte to read
    bool More() const { return Offset < Size; }
    uint8_t Byte() { return Offset < Size ? Data[Offset++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
};

// A small generator for the starting documents.
struct Random {
    uint32_t State;   // xorshift state, never 0
    uint32_t Next()
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// The font of the run: the default one; or with bit 5 set wherever bit 4 is, so that many bold
// glyphs reach two pixel columns into the next cell, which partial redraws must keep; or with
// bits 6 and 7 set in every row, which the text view must ignore.
void PrepareFont(uint8_t variant)
{
    static std::vector<uint8_t> defaultFont;
    if (defaultFont.empty())
        defaultFont = ReadFuzzFile(std::string(NLEDIT_BINARY_DIR) + "/FONT.");
    FuzzCheck(defaultFont.size() == static_cast<size_t>(FontFileSize),
              "the default font FONT. is missing from the build");
    std::vector<uint8_t> bytes = defaultFont;
    for (size_t i = FontRowsOffset; i < bytes.size(); ++i) {
        if (variant == 1 && (bytes[i] & 0x10) != 0)
            bytes[i] |= 0x20;
        if (variant == 2)
            bytes[i] |= 0xC0;
    }
    WriteFuzzFile(WorkspacePath(FontFileName), bytes);
}

// Lines 1 to lines of random text, blanks, full lines and flags. Codes 10 and 11 are left out:
// typed into a document they do not come back from its file as characters.
void GenerateDocument(Random& random, int lines)
{
    ClearDocument(Session().Document);
    for (int line = 1; line <= lines; ++line) {
        int kind = random.Below(8);
        if (kind < 2)
            continue;
        int first = kind == 7 ? 1 : 1 + random.Below(MaxColumns);
        int last = kind == 7 ? MaxColumns : first + random.Below(MaxColumns - first + 1);
        for (int column = first; column <= last; ++column) {
            uint8_t code = static_cast<uint8_t>(random.Below(256));
            if (code == LineEndByte || code == MarkByte)
                code = 'x';
            Session().Document.Text[column][line] = code;
        }
        Session().Document.Bold[line] = random.Below(4) == 0;
        Session().Document.Underline[line] = random.Below(4) == 0;
        Session().Document.Inverse[line] = random.Below(4) == 0;
    }
}

// The document the run starts from, as the file doc.nl (or no file: a blank document), and the font;
// no recovery file or emergency copy of an earlier run is left to be offered.
void PrepareFiles(InputReader& input)
{
    std::remove(WorkspacePath(DocumentName).c_str());
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(FuzzWorkspace(), ignored))
        if (entry.path().filename().string().rfind(".doc.nl.nledit-recover", 0) == 0)
            std::filesystem::remove(entry.path(), ignored);
    const uint8_t first = input.Byte();
    PrepareFont(static_cast<uint8_t>(first / 4 % 3));
    const uint8_t kind = first % 4;
    if (kind == 0)
        return;
    if (kind == 3) {
        const char* sample = input.Byte() % 2 == 0 ? "/samples/bienvenue.nl" : "/samples/symboles.nl";
        std::vector<uint8_t> bytes = ReadFuzzFile(std::string(NLEDIT_BINARY_DIR) + sample);
        if (!bytes.empty())
            WriteFuzzFile(WorkspacePath(DocumentName), bytes);
        return;
    }
    Random random{input.Word() * 65537u | 1u};
    GenerateDocument(random, kind == 1 ? 1 + input.Byte() % 40 : 400 + input.Byte() % 97);
    WriteFuzzFile(WorkspacePath(DocumentName), DocumentFileBytes());
}

// The menu buttons that open a dialog, as the main loop tests them.
bool OnQuitOrSave(int x, int y)
{
    const auto px = static_cast<int16_t>(x), py = static_cast<int16_t>(y);
    return InCellBox(px, py, QuitButton) || InCellBox(px, py, SaveDocumentButton) || InCellBox(px, py, SaveFontButton);
}

bool InFontTable(int x, int y)
{
    return Contains(FontTableHit, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// A point inside a pixel box, from two input numbers.
void PointIn(const PixelBox& box, unsigned a, unsigned b, int& x, int& y)
{
    x = box.X1 + static_cast<int>(a % static_cast<unsigned>(box.X2 - box.X1 + 1));
    y = box.Y1 + static_cast<int>(b % static_cast<unsigned>(box.Y2 - box.Y1 + 1));
}

// A point that hits a box of cells, from two input numbers.
void PointIn(const CellBox& box, unsigned a, unsigned b, int& x, int& y)
{
    const PixelBox inside{static_cast<int16_t>((box.X1 - 1) * 8 + 1), static_cast<int16_t>((box.Y1 - 1) * 8 + 1),
                          static_cast<int16_t>(box.X2 * 8 - 1), static_cast<int16_t>(box.Y2 * 8 - 1)};
    PointIn(inside, a, b, x, y);
}

// A left click at (x, y) is scripted only where it opens no dialog and types no code 10 or 11.
bool LeftClickAllowed(int x, int y)
{
    if (OnQuitOrSave(x, y))
        return false;
    if (InFontTable(x, y)) {
        int16_t code = CodeAtPointer(static_cast<int16_t>(x), static_cast<int16_t>(y));
        return code != LineEndByte && code != MarkByte;
    }
    return true;
}

// A point for a left button action: text area, font table, attribute buttons or anywhere.
void LeftPoint(InputReader& input, int& x, int& y)
{
    switch (input.Byte() % 4) {
    case 0: {
        const unsigned a = input.Word(), b = input.Word();
        PointIn(TextAreaHit, a, b, x, y);
        break;
    }
    case 1: {
        const unsigned a = input.Word(), b = input.Byte();
        PointIn(FontTableHit, a, b, x, y);
        break;
    }
    case 2: {
        static const CellBox Attributes[3] = {BoldButton, InverseButton, UnderlineButton};
        const CellBox& button = Attributes[input.Byte() % 3];
        const unsigned a = input.Byte(), b = input.Byte();
        PointIn(button, a, b, x, y);
        break;
    }
    default:
        x = input.Word() % ScreenWidth;
        y = input.Word() % ScreenHeight;
        break;
    }
}

// A typed code; Ctrl+Q and Ctrl+S, which open dialogs over the text area, become undo and redo.
uint8_t KeyCode(uint8_t code)
{
    if (code == CtrlQ)
        return CtrlZ;
    if (code == CtrlS)
        return CtrlY;
    return code;
}

void ScriptOperation(InputReader& input)
{
    static const uint8_t Arrows[4] = {ScanUp, ScanDown, ScanLeft, ScanRight};
    static const uint8_t Paging[4] = {ScanPageUp, ScanPageDown, ScanHome, ScanEnd};
    int x = 0, y = 0;
    switch (input.Byte() % 16) {
    case 0:
    case 1:
    case 2:
    case 3: ScriptKey(KeyCode(input.Byte())); break;
    case 4: ScriptKey(13); break;
    case 5: ScriptKey(8); break;
    case 6: ScriptExtendedKey(ScanDelete); break;
    case 7: ScriptExtendedKey(Arrows[input.Byte() % 4]); break;
    case 8: ScriptExtendedKey(Paging[input.Byte() % 4]); break;
    case 9: ScriptExtendedKey(input.Byte()); break;
    case 10:
    case 11:
    case 12:
        LeftPoint(input, x, y);
        if (LeftClickAllowed(x, y))
            ScriptClick(x, y, 0);
        break;
    case 13:   // a right click: outside the font table it only pauses
        x = input.Word() % ScreenWidth;
        y = input.Word() % ScreenHeight;
        if (!InFontTable(x, y))
            ScriptClick(x, y, 1);
        break;
    case 14: {   // the left button held down: it acts again at every poll
        LeftPoint(input, x, y);
        int polls = 1 + input.Byte() % 6;
        if (LeftClickAllowed(x, y)) {
            ScriptMouseMove(x, y);
            ScriptMouseButton(0, true);
            ScriptIdle(polls);
            ScriptMouseButton(0, false);
        }
        break;
    }
    default:   // the pointer moves (over the font table it refreshes the code field), then idle polls
        ScriptMouseMove(input.Word() % ScreenWidth, input.Word() % ScreenHeight);
        ScriptIdle(input.Byte() % 4);
        break;
    }
}

// What the previous full check saw; a poll that finds the same needs no second check.
struct CheckedState {
    bool Valid;                     // a full check has run in this run
    DocumentBuffer Text;            // the document
    EditorStateData Editor;         // cursor, page and flags (FileName unused)
    uint8_t Plane[4][PlaneBytes];   // the screen
};

CheckedState Checked;
VgaAdapter LiveScreen;
int PollCount;   // polls of this run so far

uint8_t PixelOf(const VgaAdapter& vga, int x, int y)
{
    const uint32_t offset = static_cast<uint32_t>(y * BytesPerLine + x / 8);
    const int bit = 7 - x % 8;
    uint8_t colour = 0;
    for (int plane = 0; plane < 4; ++plane)
        colour = static_cast<uint8_t>(colour | ((vga.Plane[plane][offset] >> bit) & 1) << plane);
    return colour;
}

bool Unchanged()
{
    return Checked.Valid && std::memcmp(&Checked.Text, &Session().Document, sizeof Session().Document) == 0 &&
           Checked.Editor.CursorColumn == Session().Editor.CursorColumn &&
           Checked.Editor.CursorRow == Session().Editor.CursorRow && Checked.Editor.Page == Session().Editor.Page &&
           Checked.Editor.FileModified == Session().Editor.FileModified &&
           Checked.Editor.FileMarkShown == Session().Editor.FileMarkShown &&
           std::memcmp(Checked.Plane, Machine().Vga.Plane, sizeof Machine().Vga.Plane) == 0;
}

void Remember()
{
    Checked.Valid = true;
    std::memcpy(&Checked.Text, &Session().Document, sizeof Session().Document);
    Checked.Editor.CursorColumn = Session().Editor.CursorColumn;
    Checked.Editor.CursorRow = Session().Editor.CursorRow;
    Checked.Editor.Page = Session().Editor.Page;
    Checked.Editor.FileModified = Session().Editor.FileModified;
    Checked.Editor.FileMarkShown = Session().Editor.FileMarkShown;
    std::memcpy(Checked.Plane, Machine().Vga.Plane, sizeof Machine().Vga.Plane);
}

// Whether the two adapters' pixels in the inside of the text area (x 11 to 542, y 11 to 398)
// differ, compared a plane byte at a time; the edge bytes hold pixels outside it too.
bool TextAreaPlanesDiffer(const VgaAdapter& a, const VgaAdapter& b)
{
    constexpr int FirstByte = 11 / 8, LastByte = 542 / 8;
    constexpr uint8_t FirstMask = 0xFF >> (11 % 8), LastMask = static_cast<uint8_t>(0xFF << (7 - 542 % 8));
    for (int plane = 0; plane < 4; ++plane)
        for (int y = 11; y <= 398; ++y) {
            const uint8_t* left = &a.Plane[plane][y * BytesPerLine];
            const uint8_t* right = &b.Plane[plane][y * BytesPerLine];
            if (((left[FirstByte] ^ right[FirstByte]) & FirstMask) != 0 ||
                ((left[LastByte] ^ right[LastByte]) & LastMask) != 0 ||
                std::memcmp(left + FirstByte + 1, right + FirstByte + 1, LastByte - FirstByte - 1) != 0)
                return true;
        }
    return false;
}

VgaAdapter FreshScreen;   // a powered-on adapter after ClearTextArea, made once
bool FreshScreenReady;

// The text area drawn afresh on a blank adapter, compared with the screen; the screen, the
// adapter's registers and the saved cursor pixels are put back afterwards.
std::string TextAreaDifference()
{
    LiveScreen = Machine().Vga;
    uint8_t cursorSave[13][2];
    std::memcpy(cursorSave, Session().CursorSave, sizeof cursorSave);

    if (!FreshScreenReady) {
        VgaPowerOn();
        ClearTextArea();
        FreshScreen = Machine().Vga;
        FreshScreenReady = true;
    }
    Machine().Vga = FreshScreen;
    for (int16_t row = 1; row <= ViewRows; ++row)
        DrawTextLine(static_cast<int16_t>((Session().Editor.Page - 1) * PageStep + row), row);
    DrawCursor(Session().Editor.CursorColumn, Session().Editor.CursorRow);

    std::string difference;
    if (TextAreaPlanesDiffer(LiveScreen, Machine().Vga))
        for (int y = 11; y <= 398 && difference.empty(); ++y)
            for (int x = 11; x <= 542; ++x)
                if (PixelOf(LiveScreen, x, y) != VgaPixel(x, y)) {
                    difference = "screen pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                 std::to_string(PixelOf(LiveScreen, x, y)) + ", a fresh redraw gives " +
                                 std::to_string(VgaPixel(x, y));
                    break;
                }
    Machine().Vga = LiveScreen;
    std::memcpy(Session().CursorSave, cursorSave, sizeof cursorSave);
    return difference;
}

bool AnyBlack(int x1, int y1, int x2, int y2)
{
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (VgaPixel(x, y) == 0)
                return true;
    return false;
}

void Fail(const std::string& what)
{
    FuzzFail("poll " + std::to_string(PollCount) + ", page " + std::to_string(Session().Editor.Page) + " row " +
             std::to_string(Session().Editor.CursorRow) + " column " + std::to_string(Session().Editor.CursorColumn) +
             ": " + what);
}

// Runs at every poll of the main loop, that is between two of its passes.
void CheckBetweenPasses()
{
    ++PollCount;
    const EditorStateData& state = Session().Editor;
    if (state.CursorColumn < 1 || state.CursorColumn > MaxColumns || state.CursorRow < 1 ||
        state.CursorRow > ViewRows || state.Page < 1 || state.Page > MaxPage)
        Fail("cursor or page out of range");
    if (state.FontModified || state.FontMarkShown)
        Fail("the font counts as modified although no glyph was edited");
    if (state.FileModified != state.FileMarkShown)
        Fail("the document's modified mark does not follow its modified flag");
    if (Unchanged())
        return;

    std::string fault = DocumentShapeFault(Session().Document, 0);
    if (!fault.empty())
        Fail(fault);
    if (AnyBlack(553, 257, 624, 264) != state.FileMarkShown)
        Fail("the screen does not show the document's modified mark as its flag says");
    fault = TextAreaDifference();
    if (!fault.empty())
        Fail(fault);
    fault = SaveLoadDifference();
    if (!fault.empty())
        Fail(fault);
    Remember();
}

}   // namespace

int FuzzMainLoop(const uint8_t* data, size_t size)
{
    FuzzWorkspace();
    InputReader input{data, size, 0};
    HeadlessStart();
    // What Ctrl+V and Shift+Insert paste: a line end, an accent, a symbol and a character without a code.
    HeadlessSetClipboard("ab\r\n\xC3\xA9\xE2\x88\x9E\xE2\x82\xAC\ncd");
    ResetSession();
    PrepareFiles(input);
    for (size_t n = 0; n < MaxOperations && input.More(); ++n)
        ScriptOperation(input);
    // Keys taken in by a mouse poll wait in the buffer; idle polls let the loop handle them all.
    ScriptIdle(KeyBufferSize + 2);

    Checked.Valid = false;
    PollCount = 0;
    SetHeadlessPollHook(CheckBetweenPasses);
    bool ended = false;
    int code = 0;
    try {
        code = RunProgram({DocumentName});
        ended = true;
    } catch (const ScriptExhausted&) {
    }
    SetHeadlessPollHook(nullptr);
    if (ended)
        FuzzFail("the program ended with exit code " + std::to_string(code) + " during a run of keys and clicks");
    return 0;
}
