// The native editor on the headless host, for the browser tests: runs the program in the current
// folder with a list of input steps and writes the screen it ends on, with the pointer drawn as
// the hosts draw it over the selection's overlay, so that a browser's canvas can be compared with
// it pixel for pixel.
//
// web_reference OUT.ppm DOCUMENT STEP...   Steps, each taken in order:
//   text:UTF8        typed text            press:NAME    a key press and release (Enter, Up, ...)
//   shift:NAME       the same with Shift   shiftclick:X,Y a left click with Shift held
//   move:X,Y         pointer motion        click:X,Y[,B] a click (B 0 left, 1 right)
//   down:B / up:B    a button alone        idle:N        N polls without input
//   ctrl:L           Ctrl with letter L    wheel:N       N wheel notches, up when positive
//   clipboard:UTF8   the clipboard's text from now on
//   clipboardlines:UTF8<TAB>LINES   the clipboard's text and its second type (nltool's text form)
// The console lines (the exit line, refusals) go to standard output as UTF-8; what the clipboard
// holds at the end, when it holds something, goes to OUT.ppm.clipboard, and its second type, when
// it holds one, to OUT.ppm.clipboard-lines.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/host_headless.h"
#include "machine/console.h"
#include "machine/host.h"
#include "machine/mouse.h"
#include "machine/overlay.h"
#include "machine/pointer_shape.h"
#include "machine/vga.h"
#include "session/typed_text.h"
#include "shell/startup.h"
#include "machine/machine.h"

namespace {

struct NamedKey {
    const char* Name;   // as the browser's KeyboardEvent.key names it
    HostKey Key;
};
constexpr NamedKey Keys[] = {
    {"Enter", HostKey::Enter},    {"Backspace", HostKey::Backspace}, {"Tab", HostKey::Tab},
    {"Escape", HostKey::Escape},  {"Home", HostKey::Home},           {"End", HostKey::End},
    {"PageUp", HostKey::PageUp},  {"PageDown", HostKey::PageDown},   {"ArrowUp", HostKey::Up},
    {"ArrowDown", HostKey::Down}, {"ArrowLeft", HostKey::Left},      {"ArrowRight", HostKey::Right},
    {"Delete", HostKey::Delete},  {"Insert", HostKey::Insert},       {"F3", HostKey::F3},
};

bool AddStep(const std::string& step)
{
    size_t colon = step.find(':');
    std::string kind = step.substr(0, colon), value = colon == std::string::npos ? "" : step.substr(colon + 1);
    int a = 0, b = 0, c = 0;
    int numbers = std::sscanf(value.c_str(), "%d,%d,%d", &a, &b, &c);
    if (kind == "text") {
        ScriptText(value);
    } else if (kind == "press" || kind == "shift") {
        for (const NamedKey& key : Keys)
            if (value == key.Name) {
                HostKeyEvent press;
                press.Key = key.Key;
                press.Mods = kind == "shift" ? ModShift : 0;
                ScriptHostKey(press);
                HostKeyEvent release;
                release.Released = true;
                ScriptHostKey(release);
                return true;
            }
        return false;
    } else if (kind == "ctrl" && value.size() == 1) {
        HostKeyEvent press;
        press.Key = HostKey::Character;
        press.Letter = value[0];
        press.Mods = ModCtrl;
        ScriptHostKey(press);
        HostKeyEvent release;
        release.Released = true;
        ScriptHostKey(release);
    } else if (kind == "wheel" && numbers == 1) {
        ScriptWheel(a);
    } else if (kind == "clipboard") {
        HeadlessSetClipboard(value);
        return true;
    } else if (kind == "clipboardlines" && value.find('\t') != std::string::npos) {
        HeadlessSetClipboardLines(value.substr(0, value.find('\t')), value.substr(value.find('\t') + 1));
        return true;
    } else if (kind == "move" && numbers >= 2) {
        ScriptMouseMove(a, b);
    } else if (kind == "click" && numbers >= 2) {
        ScriptClick(a, b, numbers == 3 ? c : 0);
    } else if (kind == "shiftclick" && numbers == 2) {
        ScriptModifiers(ModShift);
        ScriptClick(a, b);
        ScriptModifiers(0);
    } else if ((kind == "down" || kind == "up") && numbers == 1) {
        ScriptMouseButton(a, kind == "down");
    } else if (kind == "idle" && numbers == 1) {
        ScriptIdle(a);
    } else {
        return false;
    }
    // Time for the loops to act on it, as a person leaves between two actions.
    ScriptIdle(50000);
    return true;
}

bool WriteScreen(const std::string& path)
{
    std::vector<uint32_t> pixels(ScreenWidth * ScreenHeight);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            pixels[static_cast<size_t>(y * ScreenWidth + x)] = VgaPalette[FramePixel(x, y) & 15];
    OverlayToPixels(pixels.data(), ScreenWidth);
    if (MousePointerVisible())
        PointerToPixels(pixels.data(), Machine().Mouse.X, Machine().Mouse.Y, 0x000000, 0xFFFFFF);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << ScreenWidth << ' ' << ScreenHeight << "\n255\n";
    for (uint32_t rgb : pixels) {
        const char bytes[3] = {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8), static_cast<char>(rgb)};
        out.write(bytes, 3);
    }
    return static_cast<bool>(out);
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: web_reference OUT.ppm DOCUMENT STEP...\n");
        return 2;
    }
    HeadlessStart();
    // The steps' text is split into characters as the editor types it, before the editor runs.
    InstallTypedText();
    // As the page's tests do, the first step comes after the editor has had its idle time.
    ScriptIdle(100000);
    for (int i = 3; i < argc; ++i)
        if (!AddStep(argv[i])) {
            std::fprintf(stderr, "web_reference: unknown step %s\n", argv[i]);
            return 2;
        }
    ScriptIdle(100000);
    try {
        RunProgram({argv[2]});
    } catch (const ScriptExhausted&) {
        // Still running when the input ran out: the screen is as a person would see it now.
    }
    for (const std::string& line : HeadlessConsole())
        std::printf("%s\n", Cp437ToUtf8(line).c_str());
    const std::string clipboard = Host().ClipboardText();
    if (!clipboard.empty())
        std::ofstream(std::string(argv[1]) + ".clipboard", std::ios::binary) << clipboard;
    const std::string lines = HeadlessClipboardLines();
    if (!lines.empty())
        std::ofstream(std::string(argv[1]) + ".clipboard-lines", std::ios::binary) << lines;
    return WriteScreen(argv[1]) ? 0 : 1;
}
