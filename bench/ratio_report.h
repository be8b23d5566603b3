// Ratios of each benchmark figure to its floor measured in the same run, with their targets.
#pragma once

// Registers a line of the ratio table: figure and floor are benchmark names. A target of 0 is
// none. Returns true, so that a file can register its lines from a static initialiser.
bool AddRatio(const char* label, const char* figure, const char* floor, double maxRatio, double maxMs);

// Runs the benchmarks selected on the command line, then prints the ratio table. Returns the exit code.
int RunBenchmarksWithRatios(int argc, char** argv);
