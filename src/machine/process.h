// The running program as other programs see it: its process id, its machine, the clock of the wall.
#pragma once
#include <cstdint>
#include <string>

// This program's process id.
uint64_t ProcessId();
// The name of the machine it runs on ("" when it has none).
std::string MachineName();
// Whether a process with this id runs on this machine now (one that may not be signalled counts).
bool ProcessRunning(uint64_t id);
// Seconds since 1970 by the wall clock.
int64_t WallClockSeconds();
// The value of an environment variable, or "" when it is not set.
std::string EnvironmentValue(const char* name);
