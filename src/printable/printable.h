// Names and file contents made safe to print in a message: control characters escaped, long values cut.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

constexpr size_t ShownValueLimit = 120;   // characters of one name or value that a message shows
constexpr size_t ShownLineLimit = 2000;   // characters of a whole message line

// The text as a terminal shows it without acting on it: every control character (C0, DEL and the
// C1 codes U+0080 to U+009F) and every byte that is not part of valid UTF-8 becomes \xNN (its
// bytes in hex). A text of more than limit characters (an escaped byte counts as one) keeps its
// start and its end around "…", limit characters in all.
std::string Printable(std::string_view text, size_t limit = ShownValueLimit);
