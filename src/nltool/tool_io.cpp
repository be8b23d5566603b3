// The tool's files: the input read whole within a bound, the output written safely, "-" for the
// standard streams, and messages made safe to print.
#include "nltool/tool_io.h"

#include <cstdio>
#include <filesystem>

#include "machine/console_text.h"
#include "machine/files.h"
#include "printable/printable.h"

namespace {

// Fills in the message and returns false itself, so that ReadInput can refuse an input in one
// return statement, whether the size is known beforehand or only found while reading.
bool TooBig(const std::string& shown, std::string& message)
{
    message = shown + ": more than " + SizeText(InputByteLimit) + ", more than nltool reads of any input";
    return false;
}

}   // namespace

std::string ShownName(const std::string& name, bool output)
{
    return name != "-" ? Printable(name) : output ? "<stdout>" : "<stdin>";
}

std::string SizeText(uint64_t bytes)
{
    // A larger unit is used only for an exact multiple, so no size is ever rounded: 2048 gives "2
    // KiB", while 1536 leaves a remainder of 512 and stays "1536 bytes". Zero falls through to "0
    // bytes".
    if (bytes >= (uint64_t{1} << 20) && bytes % (uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

void PrintMessage(const std::string& message)
{
    WriteConsoleText(stderr, "nltool: " + message + "\n");
}

bool PrintText(const std::string& utf8)
{
    return WriteConsoleText(stdout, utf8);
}

void PrintErrorText(const std::string& utf8)
{
    WriteConsoleText(stderr, utf8);
}

bool ReadInput(const std::string& name, std::vector<uint8_t>& bytes, std::string& message)
{
    const std::string shown = ShownName(name, false);
    bytes.clear();
    if (name != "-") {
        InputFile file;
        uint64_t size = 0;
        std::string reason;
        switch (FileOpenRegular(name, file, size, reason)) {
        case RegularOpen::Opened: break;
        case RegularOpen::Missing: message = shown + ": no such file"; return false;
        case RegularOpen::Folder: message = shown + ": a folder, not a file"; return false;
        case RegularOpen::NotRegular:
            message = shown + ": not a regular file (a FIFO, a device or a socket); nltool reads files and the "
                              "standard input";
            return false;
        case RegularOpen::Failed: message = shown + ": cannot read the file: " + reason; return false;
        }
        // Refused before the reserve below, so an oversized file costs no memory.
        if (size > InputByteLimit)
            return TooBig(shown, message);
        // One byte more than the bound tells a file that grew past it since it was looked at.
        bytes.reserve(static_cast<size_t>(size) + 1);
        if (FileReadUpTo(file, static_cast<size_t>(InputByteLimit) + 1, bytes) != 0 || FileClose(file) != 0) {
            message = shown + ": cannot read the file";
            return false;
        }
        // Exactly InputByteLimit bytes still pass; one more makes TooBig set the message, and its
        // false becomes the result.
        return bytes.size() <= InputByteLimit || TooBig(shown, message);
    }
    uint8_t buffer[65536];
    size_t got;
    // A count of zero means either the end or an error, which ferror tells apart after the loop.
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        // Tested before the insert, so bytes never grows past the limit, however long the stream
        // runs.
        if (bytes.size() + got > InputByteLimit)
            return TooBig(shown, message);
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    if (std::ferror(stdin)) {
        message = "cannot read the standard input";
        return false;
    }
    return true;
}

bool WriteOutput(const std::string& name, const std::string& input, const std::vector<uint8_t>& bytes,
                 std::string& message)
{
    if (name == "-") {
        // The view carries its length, so a zero byte in the data does not end it.
        if (!WriteConsoleText(stdout, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
            message = "cannot write the standard output";
            return false;
        }
        return true;
    }
    const std::string shown = ShownName(name, true);
    std::error_code error;
    // Compares the files and not the spellings, so another path or a link to the input is caught
    // too. An output that does not exist yet cannot be the input, and an error in either query
    // counts as "not the same".
    if (input != "-" && std::filesystem::exists(name, error) && std::filesystem::equivalent(name, input, error)) {
        message = shown + ": the output would overwrite the input; give another name";
        return false;
    }
    if (!ReplaceFileSafely(name, bytes, message)) {
        // For an output a.fnt, a reason "the file is read-only: a.fnt" is cut to "the file is
        // read-only" and then shown as "a.fnt: the file is read-only", with the name given once.
        const std::string again = ": " + Printable(name);   // the reason may end with the name it begins with
        if (message.size() > again.size() && message.compare(message.size() - again.size(), again.size(), again) == 0)
            message.resize(message.size() - again.size());
        message = shown + ": " + message;
        return false;
    }
    return true;
}

int Fail(const std::string& message)
{
    // PrintMessage writes its text as it comes, so the message goes through Printable here, before
    // the prefix and line end are added.
    PrintMessage(Printable(message, ShownLineLimit));
    return 1;
}
