// The run-time error report: one console line, then the error number as exit code.
#pragma once
#include <string>

[[noreturn]] void RunTimeError(int code, const std::string& place);
