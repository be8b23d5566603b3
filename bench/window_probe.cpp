// window_probe: times a program's window from outside, under X: start-up, and how soon parts of it change.
//
//   window_probe start [--timeout MS] [--probe X,Y,RRGGBB]... -- PROGRAM [ARGS...]
//     Starts PROGRAM and waits until it maps a window and every probe pixel shows its colour.
//     Prints "pid=P window=W map_ms=T1 frame_ms=T2 width=.. height=.. scale=.." and leaves it running.
//   window_probe change WINDOW [--timeout MS] --region X1,Y1,X2,Y2 [--region ...] -- COMMAND [ARGS...]
//     Takes the regions' pixels, runs COMMAND (e.g. xdotool key a), and prints for each region
//     "region=N ms=T after_command_ms=T2" once it differs from before, or ms=timeout.
// Positions are pixels of the 640 x 480 picture, turned into window pixels by the window's whole
// scale and centred letterbox, as the editor lays its picture out.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "x_window.h"

namespace {

constexpr useconds_t PollUs = 250;   // pause between two looks at the window, microseconds

struct Probe {
    int X, Y;          // picture pixel
    uint32_t Colour;   // expected 0xRRGGBB
};

struct WatchedBox {
    int X1, Y1, X2, Y2;          // picture pixels, corners included
    std::vector<uint32_t> Was;   // its window pixels before the command, 0xRRGGBB
    double ChangedMs = -1;       // when it first differed, milliseconds after the command started
};

// The colours the probe pixels show now, for the report of a picture that never came.
std::string Describe(Display* display, Window window, const std::vector<Probe>& probes)
{
    Layout layout = LayoutOf(display, window);
    std::string text = std::to_string(layout.Width) + "x" + std::to_string(layout.Height);
    for (const Probe& probe : probes) {
        std::vector<uint32_t> pixel = ReadBox(display, window, layout, probe.X, probe.Y, probe.X, probe.Y);
        char part[48];
        if (pixel.empty())
            std::snprintf(part, sizeof part, ", %d,%d unreadable", probe.X, probe.Y);
        else
            std::snprintf(part, sizeof part, ", %d,%d %06X", probe.X, probe.Y, unsigned(pixel[0]));
        text += part;
    }
    return text;
}

long WindowPid(Display* display, Window window)
{
    Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property == None)
        return -1;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        if (count == 1 && format == 32)
            pid = long(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// Starts argv; a program left running gets our standard error as its output too, so that whoever
// reads our standard output sees it end when we do.
pid_t Spawn(char** argv, bool leftRunning)
{
    pid_t pid = fork();
    if (pid < 0)
        Fail("window_probe: cannot fork");
    if (pid == 0) {
        if (leftRunning)
            dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    return pid;
}

// Waits for an X event for at most ms milliseconds; true when one is pending.
bool WaitForEvent(Display* display, double ms)
{
    if (XPending(display))
        return true;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(ConnectionNumber(display), &set);
    timeval timeout{long(ms / 1000), long(ms * 1000) % 1000000};
    return select(ConnectionNumber(display) + 1, &set, nullptr, nullptr, &timeout) > 0 && XPending(display);
}

int Start(Display* display, double timeoutMs, const std::vector<Probe>& probes, char** program)
{
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    const double start = NowMs();
    const pid_t pid = Spawn(program, true);

    // The renderer may replace the first window with a new one, so the window is the latest one
    // of the program that is mapped, and the clock for the picture runs until that one shows it.
    Window window = 0;
    double mapMs = -1;
    double frameMs = -1;
    Layout layout;
    while (frameMs < 0) {
        if (NowMs() - start > timeoutMs || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::string seen = window ? Describe(display, window, probes) : "no window";
            kill(pid, SIGKILL);
            Fail("window_probe: the window never showed the expected picture; it shows " + seen);
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && WindowPid(display, event.xmap.window) == pid) {
                window = event.xmap.window;
                mapMs = NowMs() - start;
            } else if (event.type == UnmapNotify && event.xunmap.window == window) {
                window = 0;
            } else if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
                window = 0;
            }
        }
        if (window == 0) {
            WaitForEvent(display, 5);
            continue;
        }
        layout = LayoutOf(display, window);
        bool all = layout.Width > 0;
        for (const Probe& probe : probes) {
            if (!all)
                break;
            std::vector<uint32_t> pixel = ReadBox(display, window, layout, probe.X, probe.Y, probe.X, probe.Y);
            all = !pixel.empty() && pixel[0] == probe.Colour;
        }
        if (all)
            frameMs = NowMs() - start;
        else
            usleep(PollUs);
    }
    std::printf("pid=%d window=%lu map_ms=%.1f frame_ms=%.1f width=%d height=%d scale=%d\n", int(pid),
                static_cast<unsigned long>(window), mapMs, frameMs, layout.Width, layout.Height, layout.Scale);
    return 0;
}

int Change(Display* display, Window window, double timeoutMs, std::vector<WatchedBox>& regions, char** command)
{
    Layout layout = LayoutOf(display, window);
    if (layout.Width == 0)
        Fail("window_probe: no such window");
    for (WatchedBox& region : regions) {
        region.Was = ReadBox(display, window, layout, region.X1, region.Y1, region.X2, region.Y2);
        if (region.Was.empty())
            Fail("window_probe: cannot read the window");
    }
    const double start = NowMs();
    const pid_t pid = Spawn(command, false);
    double commandEndMs = -1;
    size_t left = regions.size();
    while (left > 0 && NowMs() - start < timeoutMs) {
        if (commandEndMs < 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                commandEndMs = NowMs() - start;
        }
        for (WatchedBox& region : regions) {
            if (region.ChangedMs >= 0)
                continue;
            std::vector<uint32_t> now = ReadBox(display, window, layout, region.X1, region.Y1, region.X2, region.Y2);
            if (!now.empty() && now != region.Was) {
                region.ChangedMs = NowMs() - start;
                --left;
            }
        }
        usleep(PollUs);
    }
    if (commandEndMs < 0) {
        waitpid(pid, nullptr, 0);
        commandEndMs = NowMs() - start;
    }
    int changed = 0;
    for (size_t i = 0; i < regions.size(); ++i) {
        const WatchedBox& region = regions[i];
        if (region.ChangedMs < 0) {
            std::printf("region=%zu ms=timeout\n", i + 1);
            continue;
        }
        ++changed;
        std::printf("region=%zu ms=%.1f after_command_ms=%.1f\n", i + 1, region.ChangedMs,
                    region.ChangedMs - commandEndMs);
    }
    return changed == int(regions.size()) ? 0 : 1;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        Fail("window_probe: usage: window_probe start|change ... -- PROGRAM [ARGS...]");
    const std::string mode = argv[1];
    int i = 2;
    Window window = 0;
    if (mode == "change") {
        if (argc < 3)
            Fail("window_probe: change needs a window");
        window = Window(std::strtoul(argv[2], nullptr, 0));
        i = 3;
    } else if (mode != "start") {
        Fail("window_probe: unknown mode " + mode);
    }
    double timeoutMs = 10000;
    std::vector<Probe> probes;
    std::vector<WatchedBox> regions;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            Fail("window_probe: " + option + " needs a value");
        const char* value = argv[++i];
        if (option == "--timeout") {
            timeoutMs = std::atof(value);
        } else if (option == "--probe") {
            Probe probe{};
            if (std::sscanf(value, "%d,%d,%x", &probe.X, &probe.Y, &probe.Colour) != 3)
                Fail("window_probe: a probe is X,Y,RRGGBB");
            probes.push_back(probe);
        } else if (option == "--region") {
            WatchedBox region{};
            if (std::sscanf(value, "%d,%d,%d,%d", &region.X1, &region.Y1, &region.X2, &region.Y2) != 4)
                Fail("window_probe: a region is X1,Y1,X2,Y2");
            regions.push_back(region);
        } else {
            Fail("window_probe: unknown option " + option);
        }
    }
    if (i + 1 >= argc)
        Fail("window_probe: no program given after --");
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        Fail("window_probe: cannot open the display");
    XSetErrorHandler(IgnoreXError);
    char** program = argv + i + 1;
    return mode == "start" ? Start(display, timeoutMs, probes, program)
                           : Change(display, window, timeoutMs, regions, program);
}
