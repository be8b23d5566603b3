// input_probe: drives a program's window with XTest input and measures from outside what it costs.
//
//   input_probe latency WINDOW --region X1,Y1,X2,Y2 [--key KEYSYM]... [--click X,Y] [--key-after-click-ms MS]
//                       [--park X,Y] [--runs N] [--gap-ms MS]
//     Each run sends one input and times until the region's pixels change: the next key of the list
//     (press and release), or a click at X,Y when no key is given. With --key-after-click-ms each run
//     clicks at X,Y first and sends the key that many milliseconds later; the time is the key's.
//     Presents are counted from the input to the end of the gap that follows it (default 150 ms).
//     Prints "run=I ms=T presents=P" per run, then "median_ms=T presents_per_input=P timeouts=K".
//   input_probe presents WINDOW --key KEYSYM --seconds S [--park X,Y]
//     Sends one key and counts the presents of the S seconds after it: "presents=P at_ms=T1,T2,...".
//   input_probe motion WINDOW PID --box X1,Y1,X2,Y2 [--rate HZ] [--seconds S]
//     Moves the pointer to and fro across the box, HZ moves a second (96), for S seconds (5).
//   input_probe hold WINDOW PID --key KEYSYM [--seconds S] [--park X,Y]
//     Holds the key down S seconds (3) while the X server repeats it.
//   input_probe idle WINDOW PID [--seconds S]
//     Sends nothing for S seconds (10).
//   motion, hold and idle print "cpu_percent=C main_percent=M wakeups_per_s=W presents_per_s=F": the
//   program's processor time over the period in percent of one core, all threads and the main
//   thread, its wake-ups (context switches of all threads) and its presents a second.
// Positions are pixels of the 640 x 480 picture. Presents are counted with the Damage extension:
// every picture the program puts in its window reports its damage, even one that changes no pixel.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "x_window.h"

namespace {

constexpr useconds_t PollUs = 250;   // pause between two looks at the window, microseconds

struct Point {
    int X = -1, Y = -1;   // picture pixel; X < 0: none given
};

struct Box {
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;   // picture pixels, corners included
};

struct Options {
    Window Target = 0;               // the program's window
    int Pid = 0;                     // the program, for its processor time
    Box Region;                      // latency: the pixels that show the input
    std::vector<std::string> Keys;   // keys sent in turn
    Point Click;                     // where a click goes
    Point Park;                      // where the pointer rests while keys are sent
    double KeyAfterClickMs = -1;     // latency: the key follows a click by this much
    int Runs = 20;                   // latency: inputs timed
    double GapMs = 150;              // latency: quiet time after each input
    double Seconds = 0;              // presents, motion, hold, idle: the period
    double Rate = 96;                // motion: moves a second
};

// The X connection with the Damage extension watching the program's window.
struct Watch {
    Display* X = nullptr;
    Window Target = 0;
    Layout Shape;                    // where the picture lies in the window
    int DamageEvent = 0;             // event base of the Damage extension
    long Presents = 0;               // pictures put in the window so far
    std::vector<double> PresentMs;   // when each was seen, clock milliseconds
};

// Takes the pending X events; a damage report that ends its series is one present.
void CountPresents(Watch& watch)
{
    while (XPending(watch.X)) {
        XEvent event;
        XNextEvent(watch.X, &event);
        if (event.type == watch.DamageEvent + XDamageNotify && !reinterpret_cast<XDamageNotifyEvent*>(&event)->more) {
            ++watch.Presents;
            watch.PresentMs.push_back(NowMs());
        }
    }
}

// Sleeps ms while counting presents.
void Wait(Watch& watch, double ms)
{
    const double end = NowMs() + ms;
    while (NowMs() < end) {
        CountPresents(watch);
        usleep(PollUs);
    }
    CountPresents(watch);
}

// Root-window coordinates of a picture pixel's middle.
void RootPoint(Watch& watch, Point point, int& rootX, int& rootY)
{
    Window child;
    const int x = watch.Shape.OffsetX + point.X * watch.Shape.Scale + watch.Shape.Scale / 2;
    const int y = watch.Shape.OffsetY + point.Y * watch.Shape.Scale + watch.Shape.Scale / 2;
    XTranslateCoordinates(watch.X, watch.Target, DefaultRootWindow(watch.X), x, y, &rootX, &rootY, &child);
}

void MoveTo(Watch& watch, Point point)
{
    int x = 0, y = 0;
    RootPoint(watch, point, x, y);
    XTestFakeMotionEvent(watch.X, -1, x, y, CurrentTime);
    XFlush(watch.X);
}

// A click as quick as a tap: press and release sent together.
void ClickAt(Watch& watch, Point point)
{
    MoveTo(watch, point);
    XTestFakeButtonEvent(watch.X, 1, True, CurrentTime);
    XTestFakeButtonEvent(watch.X, 1, False, CurrentTime);
    XFlush(watch.X);
}

KeyCode CodeOf(Watch& watch, const std::string& name)
{
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(watch.X, sym);
    if (code == 0)
        Fail("input_probe: no key " + name);
    return code;
}

void Key(Watch& watch, KeyCode code, bool down)
{
    XTestFakeKeyEvent(watch.X, code, down ? True : False, CurrentTime);
    XFlush(watch.X);
}

bool KeyIsDown(Watch& watch, KeyCode code)
{
    char keys[32];
    XQueryKeymap(watch.X, keys);
    return (keys[code / 8] >> (code % 8) & 1) != 0;
}

// Lets go of a held key. A release can cross a repeat that the server generates at the same
// moment and be lost, which leaves the key repeating: it is sent again until the key is up.
void ReleaseHeldKey(Watch& watch, KeyCode code)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        Key(watch, code, false);
        XSync(watch.X, False);
        Wait(watch, 50);
        if (!KeyIsDown(watch, code))
            return;
    }
    Fail("input_probe: the held key does not come up");
}

// Waits until the box's pixels differ from before, at most timeoutMs; returns when, or -1.
double WaitForChange(Watch& watch, const Box& box, const std::vector<uint32_t>& before, double start, double timeoutMs)
{
    while (NowMs() - start < timeoutMs) {
        CountPresents(watch);
        std::vector<uint32_t> now = ReadBox(watch.X, watch.Target, watch.Shape, box.X1, box.Y1, box.X2, box.Y2);
        if (!now.empty() && now != before)
            return NowMs();
        usleep(PollUs);
    }
    return -1;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Latency(Watch& watch, const Options& options)
{
    if (options.Keys.empty() && options.Click.X < 0)
        Fail("input_probe: latency needs a key or a click");
    if (options.KeyAfterClickMs >= 0 && (options.Keys.empty() || options.Click.X < 0))
        Fail("input_probe: --key-after-click-ms needs a key and a click");
    const Box& box = options.Region;
    std::vector<KeyCode> codes;
    for (const std::string& name : options.Keys)
        codes.push_back(CodeOf(watch, name));
    if (options.Park.X >= 0)
        MoveTo(watch, options.Park);
    Wait(watch, options.GapMs);
    std::vector<double> times;
    long presentsInRuns = 0;
    int timeouts = 0;
    for (int run = 0; run < options.Runs; ++run) {
        double clickMs = -1;
        if (options.KeyAfterClickMs >= 0) {
            std::vector<uint32_t> before = ReadBox(watch.X, watch.Target, watch.Shape, box.X1, box.Y1, box.X2, box.Y2);
            clickMs = NowMs();
            ClickAt(watch, options.Click);
            WaitForChange(watch, box, before, clickMs, options.KeyAfterClickMs);
            Wait(watch, clickMs + options.KeyAfterClickMs - NowMs());
        }
        std::vector<uint32_t> before = ReadBox(watch.X, watch.Target, watch.Shape, box.X1, box.Y1, box.X2, box.Y2);
        CountPresents(watch);
        const long presentsBefore = watch.Presents;
        const double start = NowMs();
        if (codes.empty()) {
            ClickAt(watch, options.Click);
        } else {
            const KeyCode code = codes[size_t(run) % codes.size()];
            Key(watch, code, true);
            Key(watch, code, false);
        }
        const double changed = WaitForChange(watch, box, before, start, 2000);
        Wait(watch, start + options.GapMs - NowMs());
        const long presents = watch.Presents - presentsBefore;
        presentsInRuns += presents;
        if (changed < 0) {
            ++timeouts;
            std::printf("run=%d ms=timeout presents=%ld\n", run + 1, presents);
        } else {
            times.push_back(changed - start);
            std::printf("run=%d ms=%.2f presents=%ld\n", run + 1, changed - start, presents);
        }
    }
    std::printf("median_ms=%.2f presents_per_input=%.2f timeouts=%d\n", Median(times),
                double(presentsInRuns) / options.Runs, timeouts);
    return timeouts == 0 ? 0 : 1;
}

int Presents(Watch& watch, const Options& options)
{
    if (options.Keys.empty())
        Fail("input_probe: presents needs a key");
    const KeyCode code = CodeOf(watch, options.Keys.front());
    if (options.Park.X >= 0)
        MoveTo(watch, options.Park);
    Wait(watch, 300);
    const long before = watch.Presents;
    const double start = NowMs();
    Key(watch, code, true);
    Key(watch, code, false);
    Wait(watch, options.Seconds * 1000);
    std::string when;
    for (size_t i = size_t(before); i < watch.PresentMs.size(); ++i)
        when += (when.empty() ? "" : ",") + std::to_string(int(watch.PresentMs[i] - start));
    std::printf("presents=%ld at_ms=%s\n", watch.Presents - before, when.empty() ? "-" : when.c_str());
    return 0;
}

// Processor time and context switches of a program so far.
struct CpuSample {
    double AllNs = 0;    // every thread, nanoseconds on a processor
    double MainNs = 0;   // the main thread
    long Switches = 0;   // context switches of every thread: its wake-ups
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long StatusField(const std::string& status, const char* name)
{
    const size_t at = status.find(name);
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + std::strlen(name));
}

CpuSample SampleCpu(int pid)
{
    CpuSample sample;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr)
        Fail("input_probe: no process " + std::to_string(pid));
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + "/" + entry->d_name;
        const double ns = std::atof(ReadText(task + "/schedstat").c_str());
        sample.AllNs += ns;
        if (std::atoi(entry->d_name) == pid)
            sample.MainNs = ns;
        const std::string status = ReadText(task + "/status");
        sample.Switches +=
            StatusField(status, "\nvoluntary_ctxt_switches:") + StatusField(status, "\nnonvoluntary_ctxt_switches:");
    }
    closedir(dir);
    return sample;
}

void PrintCost(const Watch& watch, const CpuSample& from, const CpuSample& to, long presents, double ms)
{
    std::printf("cpu_percent=%.2f main_percent=%.2f wakeups_per_s=%.1f presents_per_s=%.1f\n",
                100 * (to.AllNs - from.AllNs) / (ms * 1e6), 100 * (to.MainNs - from.MainNs) / (ms * 1e6),
                double(to.Switches - from.Switches) * 1000 / ms, double(presents) * 1000 / ms);
    (void)watch;
}

int Motion(Watch& watch, const Options& options)
{
    const Box& box = options.Region;
    const double seconds = options.Seconds > 0 ? options.Seconds : 5;
    const double stepMs = 1000 / options.Rate;
    const int span = std::max(1, box.X2 - box.X1);
    MoveTo(watch, Point{box.X1, box.Y1});
    Wait(watch, 300);
    const CpuSample from = SampleCpu(options.Pid);
    const long presentsBefore = watch.Presents;
    const double start = NowMs();
    for (long i = 1; NowMs() - start < seconds * 1000; ++i) {
        // To and fro along the box, a few pixels a move, drifting down a row each pass.
        const long along = (i * 5) % (2 * span);
        const int x = box.X1 + int(along < span ? along : 2 * span - along);
        const int y = box.Y1 + int((i * 5 / span) % std::max(1, box.Y2 - box.Y1 + 1));
        MoveTo(watch, Point{x, y});
        Wait(watch, start + double(i) * stepMs - NowMs());
    }
    const double ms = NowMs() - start;
    PrintCost(watch, from, SampleCpu(options.Pid), watch.Presents - presentsBefore, ms);
    return 0;
}

int Hold(Watch& watch, const Options& options)
{
    if (options.Keys.empty())
        Fail("input_probe: hold needs a key");
    const KeyCode code = CodeOf(watch, options.Keys.front());
    const double seconds = options.Seconds > 0 ? options.Seconds : 3;
    XAutoRepeatOn(watch.X);
    if (options.Park.X >= 0)
        MoveTo(watch, options.Park);
    Wait(watch, 300);
    const CpuSample from = SampleCpu(options.Pid);
    const long presentsBefore = watch.Presents;
    const double start = NowMs();
    Key(watch, code, true);
    Wait(watch, seconds * 1000);
    const CpuSample to = SampleCpu(options.Pid);
    const long presents = watch.Presents - presentsBefore;
    const double ms = NowMs() - start;
    ReleaseHeldKey(watch, code);
    PrintCost(watch, from, to, presents, ms);
    return 0;
}

int Idle(Watch& watch, const Options& options)
{
    const double seconds = options.Seconds > 0 ? options.Seconds : 10;
    const CpuSample from = SampleCpu(options.Pid);
    const long presentsBefore = watch.Presents;
    const double start = NowMs();
    Wait(watch, seconds * 1000);
    PrintCost(watch, from, SampleCpu(options.Pid), watch.Presents - presentsBefore, NowMs() - start);
    return 0;
}

Point ParsePoint(const char* value)
{
    Point point;
    if (std::sscanf(value, "%d,%d", &point.X, &point.Y) != 2)
        Fail("input_probe: a point is X,Y");
    return point;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        Fail("input_probe: usage: input_probe latency|presents|motion|hold|idle WINDOW [PID] [options]");
    const std::string mode = argv[1];
    Options options;
    options.Target = Window(std::strtoul(argv[2], nullptr, 0));
    int i = 3;
    if (mode == "motion" || mode == "hold" || mode == "idle") {
        if (argc < 4)
            Fail("input_probe: " + mode + " needs the program's pid");
        options.Pid = std::atoi(argv[3]);
        i = 4;
    }
    for (; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            Fail("input_probe: " + option + " needs a value");
        const char* value = argv[++i];
        if (option == "--region" || option == "--box") {
            Box& box = options.Region;
            if (std::sscanf(value, "%d,%d,%d,%d", &box.X1, &box.Y1, &box.X2, &box.Y2) != 4)
                Fail("input_probe: a region is X1,Y1,X2,Y2");
        } else if (option == "--key") {
            options.Keys.push_back(value);
        } else if (option == "--click") {
            options.Click = ParsePoint(value);
        } else if (option == "--park") {
            options.Park = ParsePoint(value);
        } else if (option == "--key-after-click-ms") {
            options.KeyAfterClickMs = std::atof(value);
        } else if (option == "--runs") {
            options.Runs = std::max(1, std::atoi(value));
        } else if (option == "--gap-ms") {
            options.GapMs = std::atof(value);
        } else if (option == "--seconds") {
            options.Seconds = std::atof(value);
        } else if (option == "--rate") {
            options.Rate = std::max(1.0, std::atof(value));
        } else {
            Fail("input_probe: unknown option " + option);
        }
    }
    Watch watch;
    watch.X = XOpenDisplay(nullptr);
    if (watch.X == nullptr)
        Fail("input_probe: cannot open the display");
    XSetErrorHandler(IgnoreXError);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(watch.X, &eventBase, &errorBase, &major, &minor))
        Fail("input_probe: the X server has no XTest extension");
    if (!XDamageQueryExtension(watch.X, &watch.DamageEvent, &errorBase))
        Fail("input_probe: the X server has no Damage extension");
    watch.Target = options.Target;
    watch.Shape = LayoutOf(watch.X, watch.Target);
    if (watch.Shape.Width == 0)
        Fail("input_probe: no such window");
    XDamageCreate(watch.X, watch.Target, XDamageReportRawRectangles);
    // Keys go to the program's window whatever window had the focus before (one that has gone
    // leaves the focus nowhere).
    XSetInputFocus(watch.X, watch.Target, RevertToPointerRoot, CurrentTime);
    XSync(watch.X, False);
    if (mode == "latency")
        return Latency(watch, options);
    if (mode == "presents")
        return Presents(watch, options);
    if (mode == "motion")
        return Motion(watch, options);
    if (mode == "hold")
        return Hold(watch, options);
    if (mode == "idle")
        return Idle(watch, options);
    Fail("input_probe: unknown mode " + mode);
}
