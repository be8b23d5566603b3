// e2e_keymap: binds keysyms to unused keycodes of the X display named by DISPLAY.
//
// Usage: e2e_keymap KEYSYM...   (names as Xlib knows them: eacute, Greek_pi, integral, ...)
// xdotool types a character missing from the keymap by binding it to a spare keycode for the one
// key press and unbinding it at once; a client that reads the press after the unbinding sees no
// character. Keysyms bound beforehand are typed with their own keycode, with nothing to race.
#include <X11/Xlib.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "e2e_keymap: cannot open the display\n");
        return 2;
    }
    int first = 0, last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perCode);
    std::vector<bool> taken(static_cast<size_t>(last - first + 1), false);
    for (int code = first; code <= last; ++code)
        for (int i = 0; i < perCode; ++i)
            if (map[(code - first) * perCode + i] != NoSymbol)
                taken[static_cast<size_t>(code - first)] = true;
    XFree(map);

    int status = 0;
    int code = first;
    for (int a = 1; a < argc; ++a) {
        KeySym sym = XStringToKeysym(argv[a]);
        if (sym == NoSymbol) {
            std::fprintf(stderr, "e2e_keymap: unknown keysym %s\n", argv[a]);
            status = 2;
            continue;
        }
        if (XKeysymToKeycode(display, sym) != 0)
            continue;
        while (code <= last && taken[static_cast<size_t>(code - first)])
            ++code;
        if (code > last) {
            std::fprintf(stderr, "e2e_keymap: no spare keycode for %s\n", argv[a]);
            status = 2;
            break;
        }
        std::vector<KeySym> syms(static_cast<size_t>(perCode), sym);
        XChangeKeyboardMapping(display, code, perCode, syms.data(), 1);
        taken[static_cast<size_t>(code - first)] = true;
    }
    XSync(display, False);
    XCloseDisplay(display);
    return status;
}
