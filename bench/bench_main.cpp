// Entry point of the benchmark programs: the usual run, then the table of ratios to the floors.
#include "ratio_report.h"

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
