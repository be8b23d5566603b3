// Reading any of the tool's inputs into a document or a font, with messages for refusals.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/bdf.h"
#include "formats/document_format.h"
#include "formats/document_text.h"
#include "formats/font_format.h"

// What a file is, by its content or, for an output, by its name.
enum class FileKind { DocumentFile, FontFile, Bdf, Text, Png };

const char* KindName(FileKind kind);

// The most bytes of each kind that nltool takes, far past what a real file of the kind holds.
constexpr uint64_t DocumentFileByteLimit = 1 << 20;   // the text that a length field can give is 512 KiB
constexpr uint64_t FontFileByteLimit = 64 << 10;      // a font file has 2,066 bytes
// The most bytes that an input of this kind may have (text: TextByteLimit, BDF: BdfByteLimit).
uint64_t ByteLimitOf(FileKind kind);
// An input's kind from its bytes; false with a message for pictures and unknown calculator files.
bool KindOfContent(const std::vector<uint8_t>& bytes, FileKind& kind, std::string& message);

// A document or a font read from an input.
struct ReadValue {
    bool IsFont = false;       // Glyphs rather than Document
    DocumentBuffer Doc;        // the document read
    GlyphTable Glyphs{};       // the font read
    DocumentReading Reading;   // what the document reader did
    bool BdfRead = false;      // Bdf holds the BDF input as its file gives it
    BdfFont Bdf;               // for a BDF input: its glyphs and character set
    BdfImport Import{};        // for a BDF input: which codes it covered
};

// What reading may need besides the bytes.
struct ReadOptions {
    bool WantFont = false, WantDocument = false;   // how text is taken; neither: by its look
    bool Wrap = false, Clip = false;               // as on the command line
    TextEscapes Escapes = TextEscapes::Standard;   // the escapes of document text
    GlyphTable Base{};                             // glyphs for codes a BDF font does not cover
};

// Reads the input; false with a message that names the file (and line and column for text).
bool ReadAny(const std::string& shownName, const std::vector<uint8_t>& bytes, FileKind kind, const ReadOptions& options,
             ReadValue& value, std::string& message);
// Reads a file that must hold a font (a font file, font text or a BDF font).
bool ReadFontFile(const std::string& name, GlyphTable& glyphs, std::string& message);
