// The run-time error report: "Runtime error NNN at PLACE." and the error number as exit code.
#include "machine/runtime_error.h"

#include <cstdio>

#include "machine/console.h"
#include "machine/host.h"

void RunTimeError(int code, const std::string& place)
{
    char number[8];
    std::snprintf(number, sizeof number, "%03d", code);
    // The unsaved work is written first: a report that cannot be written must not lose it.
    RunEmergencyHook();
    WriteLine("Runtime error " + std::string(number) + " at " + place + ".");
    ExitProgram(code);
}
