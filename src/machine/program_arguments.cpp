// The program's command-line arguments in UTF-8: argv, or on Windows the wide command line.
#include "machine/program_arguments.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

#ifdef _WIN32
// Collects the arguments after the program's name as strings. On Windows argc and argv are
// ignored: the process's wide command line is split and each piece converted to UTF-8; elsewhere
// argv is copied unchanged.
std::string Utf8(const wchar_t* wide)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The length counts the terminating zero: 1 is an empty argument, 0 a failed conversion.
    if (length <= 1)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.pop_back();   // the terminating zero
    return text;
}
#endif

}   // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return args;
    for (int i = 1; i < count; i++)
        args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return args;
#else
    // With argc = 0 there is no name to skip, and the range is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
}
