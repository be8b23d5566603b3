// The SDL host's clipboard on X11: our own small window owns the CLIPBOARD selection and answers
// the requests for it (SDL hands them over as SDL_SYSWMEVENT, taken by an event filter as they
// come); a paste asks the owner for the second type and waits a bounded time for its answer.
#include "hosts/sdl_x11_clipboard.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <vector>

namespace {

constexpr int AnswerWaitMs = 500;          // longest wait for the owner's answer to a paste
constexpr long LinesByteLimit = 1 << 20;   // more than the text form of any document: larger is refused

struct X11ClipboardState {
    Display* Shown = nullptr;   // SDL's display connection, while serving
    Window Own = 0;             // our window, which owns the selection and receives the answers
    Atom Clipboard = 0;         // CLIPBOARD
    Atom Targets = 0;           // TARGETS: the list of types a request may ask for
    Atom Utf8 = 0;              // UTF8_STRING
    Atom PlainUtf8 = 0;         // text/plain;charset=utf-8
    Atom Lines = 0;             // our second type (LinesTargetName)
    Atom Answer = 0;            // the property of our window that an owner answers a paste in
    bool Owned = false;         // we own the selection (no SelectionClear since we took it)
    std::string Text;           // what we offer as text, UTF-8
    std::string LinesText;      // what we offer as the second type, or empty
};

X11ClipboardState X11;

// Requests from a program that has gone before our answer fail with BadWindow: dropped, rather
// than ending the editor as Xlib's default handler would.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Writes property of requestor with bytes of type (format 8) or atoms (format 32); false when the
// data is larger than one request may carry.
bool WriteProperty(Window requestor, Atom property, Atom type, int format, const unsigned char* data, size_t count)
{
    long limit = XExtendedMaxRequestSize(X11.Shown);
    if (limit == 0)
        limit = XMaxRequestSize(X11.Shown);
    const size_t bytes = count * (format == 8 ? 1 : 4);
    if (bytes + 64 > static_cast<size_t>(limit) * 4)
        return false;
    XChangeProperty(X11.Shown, requestor, property, type, format, PropModeReplace, data, static_cast<int>(count));
    return true;
}

void AnswerRequest(const XSelectionRequestEvent& request)
{
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Old clients name no property: the target is the property then.
    const Atom property = request.property != None ? request.property : request.target;
    const auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    if (X11.Owned && request.selection == X11.Clipboard && request.owner == X11.Own) {
        bool written = false;
        if (request.target == X11.Targets) {
            std::vector<Atom> targets{X11.Targets, X11.Utf8, X11.PlainUtf8};
            if (!X11.LinesText.empty())
                targets.push_back(X11.Lines);
            // Format 32 properties are given to Xlib as longs, whatever their size on the wire.
            std::vector<long> list(targets.begin(), targets.end());
            written = WriteProperty(request.requestor, property, XA_ATOM, 32,
                                    reinterpret_cast<const unsigned char*>(list.data()), list.size());
        } else if (request.target == X11.Utf8 || request.target == X11.PlainUtf8) {
            written = WriteProperty(request.requestor, property, request.target, 8, bytes(X11.Text), X11.Text.size());
        } else if (request.target == X11.Lines && !X11.LinesText.empty()) {
            written =
                WriteProperty(request.requestor, property, X11.Lines, 8, bytes(X11.LinesText), X11.LinesText.size());
        }
        if (written)
            reply.property = property;
    }
    XEvent event{};
    event.xselection = reply;
    XSendEvent(X11.Shown, request.requestor, False, NoEventMask, &event);
    XSync(X11.Shown, False);
    XSetErrorHandler(previous);
}

// SDL's X events come here while we own the selection; none of them is queued for the program.
int SDLCALL FilterEvent(void*, SDL_Event* event)
{
    if (event->type != SDL_SYSWMEVENT)
        return 1;
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11 || !X11.Shown)
        return 0;
    const XEvent& x = message->msg.x11.event;
    if (x.type == SelectionRequest && x.xselectionrequest.owner == X11.Own) {
        AnswerRequest(x.xselectionrequest);
    } else if (x.type == SelectionClear && x.xselectionclear.window == X11.Own &&
               x.xselectionclear.selection == X11.Clipboard) {
        // Another program took the clipboard: what we offered is no longer asked for.
        X11.Owned = false;
        X11.Text.clear();
        X11.LinesText.clear();
    }
    return 0;
}

// Waits up to AnswerWaitMs for the owner's answer to our request, without taking any other event
// from the queue (SDL takes those at its next poll).
bool WaitForAnswer(XEvent& answer)
{
    const Uint64 end = SDL_GetTicks64() + AnswerWaitMs;
    for (;;) {
        if (XCheckTypedWindowEvent(X11.Shown, X11.Own, SelectionNotify, &answer) &&
            answer.xselection.selection == X11.Clipboard && answer.xselection.target == X11.Lines)
            return true;
        const Uint64 now = SDL_GetTicks64();
        if (now >= end)
            return false;
        pollfd connection{ConnectionNumber(X11.Shown), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(end - now));
    }
}

}   // namespace

bool X11ClipboardOpen(SDL_Window* window)
{
    if (X11.Shown)
        return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    XSetWindowAttributes attributes{};
    X11.Own = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                            CopyFromParent, 0, &attributes);
    if (!X11.Own)
        return false;
    X11.Shown = display;
    // The atoms in one round trip.
    char* names[] = {const_cast<char*>("CLIPBOARD"),     const_cast<char*>("TARGETS"),
                     const_cast<char*>("UTF8_STRING"),   const_cast<char*>("text/plain;charset=utf-8"),
                     const_cast<char*>(LinesTargetName), const_cast<char*>("NLEDIT_PASTE")};
    Atom atoms[6] = {};
    XInternAtoms(display, names, 6, False, atoms);
    X11.Clipboard = atoms[0];
    X11.Targets = atoms[1];
    X11.Utf8 = atoms[2];
    X11.PlainUtf8 = atoms[3];
    X11.Lines = atoms[4];
    X11.Answer = atoms[5];
    SDL_SetEventFilter(FilterEvent, nullptr);
    return true;
}

bool X11ClipboardReady()
{
    return X11.Shown != nullptr;
}

bool X11ClipboardOffer(const std::string& text, const std::string& lines)
{
    if (!X11.Shown)
        return false;
    XSetSelectionOwner(X11.Shown, X11.Clipboard, X11.Own, CurrentTime);
    X11.Owned = XGetSelectionOwner(X11.Shown, X11.Clipboard) == X11.Own;
    X11.Text = X11.Owned ? text : "";
    X11.LinesText = X11.Owned ? lines : "";
    // The requests for the selection reach the filter only while SDL hands X events over.
    SDL_EventState(SDL_SYSWMEVENT, X11.Owned ? SDL_ENABLE : SDL_DISABLE);
    return X11.Owned;
}

bool X11ClipboardOwned(std::string& text, std::string& lines)
{
    if (!X11.Shown || !X11.Owned || XGetSelectionOwner(X11.Shown, X11.Clipboard) != X11.Own)
        return false;
    text = X11.Text;
    lines = X11.LinesText;
    return true;
}

std::string X11ClipboardLines()
{
    std::string text, lines;
    if (X11ClipboardOwned(text, lines))
        return lines;
    if (!X11.Shown || XGetSelectionOwner(X11.Shown, X11.Clipboard) == None)
        return {};
    XDeleteProperty(X11.Shown, X11.Own, X11.Answer);
    XConvertSelection(X11.Shown, X11.Clipboard, X11.Lines, X11.Answer, X11.Own, CurrentTime);
    XFlush(X11.Shown);
    XEvent answer;
    if (!WaitForAnswer(answer) || answer.xselection.property == None)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(X11.Shown, X11.Own, X11.Answer, 0, LinesByteLimit / 4, True, AnyPropertyType,
                                          &type, &format, &count, &left, &data);
    if (status == Success && data && type == X11.Lines && format == 8 && left == 0)
        lines.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    // An answer in pieces (INCR) or one too large is not read: the paste takes the text.
    XDeleteProperty(X11.Shown, X11.Own, X11.Answer);
    return lines;
}

void X11ClipboardClose()
{
    if (!X11.Shown)
        return;
    SDL_SetEventFilter(nullptr, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    XDestroyWindow(X11.Shown, X11.Own);
    XFlush(X11.Shown);
    X11 = X11ClipboardState{};
}
