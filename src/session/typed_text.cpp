// Typed text through the calculator's character set.
#include "session/typed_text.h"

#include "formats/charset.h"

std::vector<TypedChar> CalcTextToCodes(std::string_view utf8)
{
    std::vector<TypedChar> typed;
    // Offset and length are copied unchanged, so each entry's codes stay tied to their place in
    // utf8.
    for (const TextChar& c : TextToCalcCodes(utf8))
        typed.push_back({c.Source.Offset, c.Source.Length, c.Codes});
    return typed;
}

void InstallTypedText()
{
    // Only registers the converter; no text is converted here.
    SetTextToCodes(CalcTextToCodes);
}
