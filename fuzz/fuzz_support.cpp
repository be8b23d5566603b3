// Helpers shared by the fuzz targets: a private scratch folder, files, failures, document checks.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "formats/document_format.h"
#include "fuzz_targets.h"
#include "session/session.h"

namespace {

[[noreturn]] void AbortOnFailure(const std::string& what)
{
    std::fprintf(stderr, "nledit fuzz: invariant broken: %s\n", what.c_str());
    std::abort();
}

struct Workspace {
    std::filesystem::path Previous;   // the current directory before the workspace was entered
    std::filesystem::path Folder;     // the scratch folder
    std::string Text;                 // Folder as a string, with a trailing separator
};

Workspace* TheWorkspace = nullptr;

void LeaveWorkspace()
{
    std::error_code ignored;
    std::filesystem::current_path(TheWorkspace->Previous, ignored);
    std::filesystem::remove_all(TheWorkspace->Folder, ignored);
}

bool IsBlank(const DocumentBuffer& document, int line)
{
    for (int column = 1; column <= MaxColumns; ++column)
        if (document.Text[column][line] != 32)
            return false;
    return true;
}

}   // namespace

void (*FuzzFailureHandler)(const std::string& what) = AbortOnFailure;

void ThrowFuzzFailure(const std::string& what)
{
    throw FuzzInvariantBroken(what);
}

void FuzzFail(const std::string& what)
{
    FuzzFailureHandler(what);
    std::abort();   // a handler that returns is a harness fault
}

const std::string& FuzzWorkspace()
{
    if (TheWorkspace == nullptr) {
        TheWorkspace = new Workspace;
        TheWorkspace->Previous = std::filesystem::current_path();
        std::random_device random;
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
        TheWorkspace->Folder = std::filesystem::temp_directory_path() / (std::string("nledit-fuzz-") + suffix);
        std::filesystem::create_directories(TheWorkspace->Folder);
        std::filesystem::current_path(TheWorkspace->Folder);
        TheWorkspace->Text = (TheWorkspace->Folder / "").string();
        std::atexit(LeaveWorkspace);
    }
    return TheWorkspace->Text;
}

std::string WorkspacePath(const std::string& name)
{
    return FuzzWorkspace() + name;
}

void WriteFuzzFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    FuzzCheck(static_cast<bool>(out), "cannot write the scratch file " + path);
}

std::vector<uint8_t> ReadFuzzFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DocumentBuffer NormalisedDocument(const DocumentBuffer& document)
{
    DocumentBuffer result = document;
    for (int line = 1; line <= MaxLines; ++line)
        if (IsBlank(document, line))
            result.Bold[line] = result.Underline[line] = result.Inverse[line] = 0;
    return result;
}

std::string DocumentDifference(const DocumentBuffer& expected, const DocumentBuffer& actual)
{
    for (int line = 1; line <= MaxLines; ++line) {
        for (int column = 1; column <= MaxColumns; ++column)
            if (expected.Text[column][line] != actual.Text[column][line])
                return "line " + std::to_string(line) + " column " + std::to_string(column) + ": character " +
                       std::to_string(expected.Text[column][line]) + " expected, " +
                       std::to_string(actual.Text[column][line]) + " found";
        if (expected.Bold[line] != actual.Bold[line] || expected.Underline[line] != actual.Underline[line] ||
            expected.Inverse[line] != actual.Inverse[line])
            return "line " + std::to_string(line) + ": flags B U I " + std::to_string(expected.Bold[line]) +
                   std::to_string(expected.Underline[line]) + std::to_string(expected.Inverse[line]) + " expected, " +
                   std::to_string(actual.Bold[line]) + std::to_string(actual.Underline[line]) +
                   std::to_string(actual.Inverse[line]) + " found";
    }
    return "";
}

std::string DocumentShapeFault(const DocumentBuffer& document, int16_t lowestLastLine)
{
    if (document.LastLine < lowestLastLine || document.LastLine > MaxLines)
        return "LastLine " + std::to_string(document.LastLine) + " out of range";
    for (int line = 1; line <= MaxLines; ++line)
        if (document.Bold[line] > 1 || document.Underline[line] > 1 || document.Inverse[line] > 1)
            return "line " + std::to_string(line) + " has a flag other than 0 or 1";
    return "";
}

bool HasMarkLookalike(const DocumentBuffer& document)
{
    for (int line = 1; line <= MaxLines; ++line)
        for (int column = 1; column < MaxColumns; ++column) {
            uint8_t next = document.Text[column + 1][line];
            if (document.Text[column][line] == MarkByte && (next == 'B' || next == 'I' || next == 'U'))
                return true;
        }
    return false;
}

std::string EncodeParseDifference(const DocumentBuffer& document)
{
    std::vector<uint8_t> bytes = EncodeDocumentBytes(document);
    if (bytes.size() != static_cast<size_t>(ContentLength(document)) + DocumentFileOverhead)
        return "the file holds " + std::to_string(bytes.size()) + " bytes, not ContentLength + 29";
    const ParsedDocument parsed = ParseDocumentBytes(bytes);
    if (!parsed.Ok)
        return "the written document was refused on reading: " + parsed.Reason;
    std::string difference = DocumentDifference(NormalisedDocument(document), parsed.Document);
    if (!difference.empty())
        return "written and read again, " + difference;
    const int16_t lastLine = LastNonBlankLine(document);
    const int16_t expectedLastLine = lastLine < 1 ? 1 : lastLine;
    if (parsed.Document.LastLine != expectedLastLine)
        return "written and read again, LastLine " + std::to_string(parsed.Document.LastLine) + " instead of " +
               std::to_string(expectedLastLine);
    return "";
}

std::string SaveLoadDifference()
{
    return EncodeParseDifference(Session().Document);
}
