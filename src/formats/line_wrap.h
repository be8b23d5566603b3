// Wrapping a long line at blanks into document lines, the one rule for text files and pastes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/document.h"

// Splits a line longer than 44 characters at blanks into lines of at most 44, each with the
// first one's indentation (unless it is half a line or more); a word longer than a line is cut
// at 44. Stops after 497 lines, which is already more than a document holds. codeOf(item) gives
// an item's calculator code, so that callers keep what they need beside each code.
template <class Item, class CodeOf>
std::vector<std::vector<Item>> WrapLine(const std::vector<Item>& items, CodeOf codeOf)
{
    constexpr uint8_t Blank = 32;
    const size_t width = static_cast<size_t>(MaxColumns);
    if (items.size() <= width)
        return {items};
    const auto begin = [&](size_t n) { return items.begin() + static_cast<std::ptrdiff_t>(n); };
    std::vector<std::vector<Item>> lines;
    size_t start = 0;   // first character of the rest of the line
    while (start < items.size() && codeOf(items[start]) == Blank)
        ++start;
    const size_t indent = start < width / 2 ? start : 0;   // too deep to repeat: the next lines start at the left
    while (lines.size() <= static_cast<size_t>(MaxLines)) {
        // The first line keeps its own blanks, unless they fill a line by themselves.
        const size_t lead = !lines.empty() ? indent : start < width ? start : 0;
        const size_t room = width - lead;
        std::vector<Item> line(items.begin(), begin(lead));
        if (items.size() - start <= room) {
            line.insert(line.end(), begin(start), items.end());
            lines.push_back(line);
            break;
        }
        size_t cut = start + room;   // the character just past the line
        size_t blank = cut;
        while (blank > start && codeOf(items[blank]) != Blank)
            --blank;
        if (blank > start)
            cut = blank;
        line.insert(line.end(), begin(start), begin(cut));
        while (!line.empty() && codeOf(line.back()) == Blank)
            line.pop_back();
        lines.push_back(line);
        start = cut;
        while (start < items.size() && codeOf(items[start]) == Blank)
            ++start;
    }
    return lines;
}
