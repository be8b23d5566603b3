// Document files made by hand for tests: a text string in the program, with any length field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/encoding.h"

// A document file with this text string; field, when not negative, is the length field instead
// of the text's own, and after, when not empty, replaces the program's end.
inline std::vector<uint8_t> DocumentFileWithText(const std::string& text, long field = -1,
                                                 const std::string& after = "")
{
    std::vector<uint8_t> bytes(CalcHeader.begin(), CalcHeader.end());
    bytes.insert(bytes.end(), ProgramPrologue.begin(), ProgramPrologue.end());
    std::vector<uint8_t> nibbles(6, 0);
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
