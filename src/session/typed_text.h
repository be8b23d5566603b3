// Typed text through the calculator's character set: what the editor installs in the keyboard.
#pragma once
#include <string_view>
#include <vector>

#include "machine/keyboard.h"

// The characters of UTF-8 text with their calculator codes; "x" with U+0305 or U+0304 is x-bar,
// and a typographic character types the codes closest to it (’ types ').
std::vector<TypedChar> CalcTextToCodes(std::string_view utf8);
// Makes the keyboard, and the scripts of the headless host, type through CalcTextToCodes.
void InstallTypedText();
