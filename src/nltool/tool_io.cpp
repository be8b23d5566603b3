// The tool's files: the input read whole, the output written safely, "-" for the standard streams.
#include "nltool/tool_io.h"

#include <cstdio>
#include <filesystem>

#include "machine/console_text.h"
#include "machine/files.h"

std::string ShownName(const std::string& name, bool output)
{
    return name != "-" ? name : output ? "<stdout>" : "<stdin>";
}

void PrintMessage(const std::string& message)
{
    WriteConsoleText(stderr, "nltool: " + message + "\n");
}

bool PrintText(const std::string& utf8)
{
    return WriteConsoleText(stdout, utf8);
}

bool ReadInput(const std::string& name, std::vector<uint8_t>& bytes, std::string& message)
{
    if (name != "-") {
        std::error_code error;
        if (std::filesystem::is_directory(name, error)) {
            message = name + ": a folder, not a file";
            return false;
        }
        if (!ReadWholeFile(name, bytes)) {
            message = name + (std::filesystem::exists(name, error) ? ": cannot read the file" : ": no such file");
            return false;
        }
        return true;
    }
    bytes.clear();
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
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
        if (!WriteConsoleText(stdout, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
            message = "cannot write the standard output";
            return false;
        }
        return true;
    }
    std::error_code error;
    if (input != "-" && std::filesystem::exists(name, error) && std::filesystem::equivalent(name, input, error)) {
        message = name + ": the output would overwrite the input; give another name";
        return false;
    }
    if (!ReplaceFileSafely(name, bytes, message)) {
        const std::string again = ": " + name;   // the reason may end with the name it begins with
        if (message.size() > again.size() && message.compare(message.size() - again.size(), again.size(), again) == 0)
            message.resize(message.size() - again.size());
        message = name + ": " + message;
        return false;
    }
    return true;
}
