// Tests of the names received files take: the calculator's names have no extension.
#include <gtest/gtest.h>

#include "document/document.h"
#include "formats/font_format.h"
#include "nltool/send_receive.h"
#include "support/document_bytes.h"

namespace {

// What a received file holds.
enum class Holds { Font, Document, OtherCalculatorObject, Text, Nothing };

// Checks the name a received file is stored under, given the name that was sent and the bytes that
// arrived. Each case names a kind of content, which is turned into sample bytes here and passed to
// the naming function with the sent name.
std::vector<uint8_t> BytesThatHold(Holds holds)
{
    switch (holds) {
    case Holds::Font: return EncodeFontBytes(GlyphTable{});
    case Holds::Document: return DocumentFileWithText("Bonjour\n");
    case Holds::OtherCalculatorObject: return {'H', 'P', 'H', 'P', '4', '8', '-', 'E', 0x2b, 0x2a, 0x10, 0x00};
    case Holds::Text: return {'h', 'e', 'l', 'l', 'o', '\n'};
    case Holds::Nothing: break;
    }
    return {};
}

// Name becomes part of the test's name, so it must be unique and hold only letters and digits. An
// empty Expected means that no usable name is left.
struct ReceivedCase {
    const char* Name;       // the case
    std::string Sent;       // the name the calculator sent
    Holds Content;          // what the file holds
    std::string Expected;   // the file's name in the folder
};

class ReceivedFileNames : public testing::TestWithParam<ReceivedCase> {};

TEST_P(ReceivedFileNames, AreTheNamesTheEditorAndAUserLookFor)
{
    EXPECT_EQ(ReceivedFileName(GetParam().Sent, BytesThatHold(GetParam().Content)), GetParam().Expected);
}

// Content decides, not the name: FONT becomes FONT. for a font, FONT.nl for a document, and stays
// FONT when empty. A name that already has a dot gets nothing added. Folders are dropped first, so
// ../../FONT ends as FONT. too, and the control character becomes an underscore.
INSTANTIATE_TEST_SUITE_P(
    Receive, ReceivedFileNames,
    testing::Values(ReceivedCase{"FontVariable", "FONT", Holds::Font, "FONT."},
                    ReceivedCase{"FontWithItsDot", "FONT.", Holds::Font, "FONT."},
                    ReceivedCase{"FontUnderAnotherName", "FONT2", Holds::Font, "FONT2."},
                    ReceivedCase{"DocumentVariable", "NOTES", Holds::Document, "NOTES.nl"},
                    ReceivedCase{"DocumentWithItsExtension", "doc.nl", Holds::Document, "doc.nl"},
                    ReceivedCase{"DocumentWithAnotherExtension", "notes.txt", Holds::Document, "notes.txt"},
                    ReceivedCase{"DocumentNamedFont", "FONT", Holds::Document, "FONT.nl"},
                    ReceivedCase{"FontNamedLikeADocument", "doc.nl", Holds::Font, "doc.nl"},
                    ReceivedCase{"OtherCalculatorObject", "PRG", Holds::OtherCalculatorObject, "PRG"},
                    ReceivedCase{"Text", "README", Holds::Text, "README"},
                    ReceivedCase{"EmptyFile", "FONT", Holds::Nothing, "FONT"},
                    ReceivedCase{"FontUpTheTree", "../../FONT", Holds::Font, "FONT."},
                    ReceivedCase{"ControlCharacters", "NO\x1bTES", Holds::Document, "NO_TES.nl"},
                    ReceivedCase{"NoUsableName", "..", Holds::Font, ""}),
    [](const auto& param) { return std::string(param.param.Name); });

}   // namespace
