// Ratios of each benchmark figure to its floor measured in the same run, with their targets.
#include "ratio_report.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct RatioLine {
    std::string Label;    // what the figure is
    std::string Figure;   // benchmark name of the figure
    std::string Floor;    // benchmark name of its floor
    double MaxRatio;      // target ratio figure / floor, 0 for none
    double MaxMs;         // target time of the figure, milliseconds, 0 for none
};

std::vector<RatioLine>& Lines()
{
    static std::vector<RatioLine> lines;
    return lines;
}

// Keeps the real time per iteration of every run while printing them as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> RealNs;   // benchmark name -> real time per iteration, nanoseconds

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
            RealNs[run.benchmark_name()] = run.GetAdjustedRealTime() / perSecond * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of repeated runs when there is one, else the single run.
    bool Find(const std::string& name, double& ns) const
    {
        for (const std::string& key : {name + "_median", name}) {
            auto it = RealNs.find(key);
            if (it != RealNs.end()) {
                ns = it->second;
                return true;
            }
        }
        return false;
    }
};

std::string Target(const RatioLine& line)
{
    std::string text;
    char part[64];
    if (line.MaxMs > 0) {
        std::snprintf(part, sizeof part, "<= %.1f ms", line.MaxMs);
        text += part;
    }
    if (line.MaxRatio > 0) {
        std::snprintf(part, sizeof part, "%s<= %.1fx", text.empty() ? "" : ", ", line.MaxRatio);
        text += part;
    }
    return text.empty() ? "-" : text;
}

}   // namespace

bool AddRatio(const char* label, const char* figure, const char* floor, double maxRatio, double maxMs)
{
    Lines().push_back(RatioLine{label, figure, floor, maxRatio, maxMs});
    return true;
}

int RunBenchmarksWithRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-44s %12s %12s %9s  %-22s %s\n", "figure", "time (us)", "floor (us)", "ratio", "target", "verdict");
    for (const RatioLine& line : Lines()) {
        double figure = 0, floor = 0;
        if (!reporter.Find(line.Figure, figure) || !reporter.Find(line.Floor, floor))
            continue;
        double ratio = floor > 0 ? figure / floor : 0;
        bool met = (line.MaxRatio <= 0 || ratio <= line.MaxRatio) && (line.MaxMs <= 0 || figure <= line.MaxMs * 1e6);
        bool hasTarget = line.MaxRatio > 0 || line.MaxMs > 0;
        std::printf("%-44s %12.1f %12.1f %8.2fx  %-22s %s\n", line.Label.c_str(), figure / 1e3, floor / 1e3, ratio,
                    Target(line).c_str(), hasTarget ? (met ? "met" : "MISSED") : "");
    }
    std::fflush(stdout);
    return 0;
}
