// The desktop's file chooser: the XDG desktop portal or zenity on Linux, the Open dialog on Windows.
#include "hosts/file_chooser.h"

#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <commdlg.h>
#else
#include <dbus/dbus.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

extern char** environ;
#endif

namespace {

// The chooser's texts, in the editor's language.
const char* const ChooserTitle = "NL-Edit : ouvrir un document";
const char* const DocumentsFilter = "Documents Nilora";
const char* const AllFilesFilter = "Tous les fichiers";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

#ifndef _WIN32

// The session bus's connection, private to the chooser and closed with it.
struct Bus {
    DBusConnection* Connection = nullptr;   // null when there is no session bus
    Bus()
    {
        // Without an address or the usual socket there is no session bus: do not start one.
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code error;
        if ((address == nullptr || *address == '\0') &&
            (runtime == nullptr || !std::filesystem::exists(std::string(runtime) + "/bus", error)))
            return;
        DBusError failure;
        dbus_error_init(&failure);
        Connection = dbus_bus_get_private(DBUS_BUS_SESSION, &failure);
        dbus_error_free(&failure);
        if (Connection)
            dbus_connection_set_exit_on_disconnect(Connection, FALSE);
    }
    ~Bus()
    {
        if (Connection) {
            dbus_connection_close(Connection);
            dbus_connection_unref(Connection);
        }
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;
};

// Appends the string entry {key: <s value>} to an a{sv} being written.
void AppendStringOption(DBusMessageIter& dict, const char* key, const char* value)
{
    DBusMessageIter entry, variant;
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
}

// One filter (sa(us)): its name and its glob patterns (kind 0) and file types (kind 1).
void AppendFilter(DBusMessageIter& filters, const char* name,
                  const std::vector<std::pair<uint32_t, const char*>>& rules)
{
    DBusMessageIter filter, list, rule;
    dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
    dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &name);
    dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &list);
    for (const auto& [kind, text] : rules) {
        dbus_message_iter_open_container(&list, DBUS_TYPE_STRUCT, nullptr, &rule);
        dbus_uint32_t k = kind;
        dbus_message_iter_append_basic(&rule, DBUS_TYPE_UINT32, &k);
        dbus_message_iter_append_basic(&rule, DBUS_TYPE_STRING, &text);
        dbus_message_iter_close_container(&list, &rule);
    }
    dbus_message_iter_close_container(&filter, &list);
    dbus_message_iter_close_container(&filters, &filter);
}

// The OpenFile call: no parent window, the title, and the options (the token that names the
// request, a modal chooser, the documents' filter first).
DBusMessage* OpenFileCall(const std::string& token)
{
    DBusMessage* call =
        dbus_message_new_method_call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                     "org.freedesktop.portal.FileChooser", "OpenFile");
    if (!call)
        return nullptr;
    DBusMessageIter args, options, entry, variant, filters;
    dbus_message_iter_init_append(call, &args);
    const char* parent = "";
    const char* title = ChooserTitle;
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
    AppendStringOption(options, "handle_token", token.c_str());
    const char* key = "filters";
    dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
    AppendFilter(filters, DocumentsFilter, {{0, "*.nl"}, {0, "*.NL"}, {1, "application/x-nilora-document"}});
    AppendFilter(filters, AllFilesFilter, {{0, "*"}});
    dbus_message_iter_close_container(&variant, &filters);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&options, &entry);
    dbus_message_iter_close_container(&args, &options);
    return call;
}

// The first URI of a Response's results (a{sv} with "uris": as), or empty.
std::string FirstUri(DBusMessageIter& results)
{
    if (dbus_message_iter_get_arg_type(&results) != DBUS_TYPE_ARRAY)
        return {};
    DBusMessageIter entries;
    dbus_message_iter_recurse(&results, &entries);
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
        DBusMessageIter entry, variant, uris;
        dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (std::string(key) != "uris" || !dbus_message_iter_next(&entry))
            continue;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY)
            return {};
        dbus_message_iter_recurse(&variant, &uris);
        if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING)
            return {};
        const char* uri = nullptr;
        dbus_message_iter_get_basic(&uris, &uri);
        return uri;
    }
    return {};
}

// The request's answer: 0 with the chosen URI, 1 cancelled, 2 ended otherwise.
ChosenFile ReadResponse(DBusMessage* response)
{
    DBusMessageIter args;
    dbus_uint32_t code = 2;
    if (!dbus_message_iter_init(response, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
        return {ChooserOutcome::Cancelled, {}};
    dbus_message_iter_get_basic(&args, &code);
    if (code != 0 || !dbus_message_iter_next(&args))
        return {ChooserOutcome::Cancelled, {}};
    const std::string path = PathOfFileUri(FirstUri(args));
    if (path.empty())
        return {ChooserOutcome::Cancelled, {}};
    return {ChooserOutcome::Chosen, path};
}

std::string MatchRule(const std::string& path)
{
    return "type='signal',interface='org.freedesktop.portal.Request',member='Response',path='" + path + "'";
}

// The portal's FileChooser: the request's answer comes as a Response signal on the request's
// object, whose path follows from our bus name and the token, so the signal is asked for before
// the call. None when no portal answers the call.
ChosenFile PortalChooser()
{
    Bus bus;
    if (!bus.Connection)
        return {};
    std::string sender = dbus_bus_get_unique_name(bus.Connection) + 1;   // ":1.42" gives "1_42"
    for (char& c : sender)
        c = c == '.' ? '_' : c;
    const std::string token = "nledit" + std::to_string(getpid());
    std::string request = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    DBusError failure;
    dbus_error_init(&failure);
    dbus_bus_add_match(bus.Connection, MatchRule(request).c_str(), &failure);
    if (dbus_error_is_set(&failure)) {
        dbus_error_free(&failure);
        return {};
    }
    DBusMessage* call = OpenFileCall(token);
    if (!call)
        return {};
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus.Connection, call, 30000, &failure);
    dbus_message_unref(call);
    if (!reply) {
        dbus_error_free(&failure);
        return {};
    }
    // An older portal may name the request otherwise: its answer comes on the path it gives.
    const char* handle = nullptr;
    if (dbus_message_get_args(reply, &failure, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID) &&
        request != handle) {
        request = handle;
        dbus_bus_add_match(bus.Connection, MatchRule(request).c_str(), nullptr);
    }
    dbus_error_free(&failure);
    dbus_message_unref(reply);
    // The user takes the time they need; a bus that goes away ends the wait as a cancel.
    while (dbus_connection_read_write(bus.Connection, -1)) {
        while (DBusMessage* message = dbus_connection_pop_message(bus.Connection)) {
            const bool answer = dbus_message_is_signal(message, "org.freedesktop.portal.Request", "Response") &&
                                dbus_message_has_path(message, request.c_str());
            ChosenFile chosen = answer ? ReadResponse(message) : ChosenFile{};
            dbus_message_unref(message);
            if (answer)
                return chosen;
        }
    }
    return {ChooserOutcome::Cancelled, {}};
}

// zenity's file selection: the path on its standard output and exit code 0, 1 when cancelled.
// None when it cannot be run (not installed) or fails otherwise.
ChosenFile ZenityChooser()
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    posix_spawn_file_actions_addclose(&actions, pipe[1]);
    const std::string title = std::string("--title=") + ChooserTitle;
    const std::string documents = std::string("--file-filter=") + DocumentsFilter + " | *.nl *.NL";
    const std::string all = std::string("--file-filter=") + AllFilesFilter + " | *";
    std::vector<std::string> words = {"zenity", "--file-selection", title, documents, all};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "zenity", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        ssize_t got;
        // A path is short: what goes past 64 KiB is not read.
        while (output.size() < 65536 && (got = read(pipe[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<size_t>(got));
    }
    close(pipe[0]);
    if (spawned != 0)
        return {};
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status))
        return {};
    if (WEXITSTATUS(status) == 1)
        return {ChooserOutcome::Cancelled, {}};
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    if (WEXITSTATUS(status) != 0 || output.empty() || output.find('\n') != std::string::npos)
        return {};
    return {ChooserOutcome::Chosen, output};
}

#endif

}   // namespace

std::string PathOfFileUri(const std::string& uri)
{
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0)
        return {};
    size_t start = uri.find('/', scheme.size());   // past an authority such as "localhost"
    if (start == std::string::npos ||
        (start != scheme.size() && uri.compare(scheme.size(), start - scheme.size(), "localhost") != 0))
        return {};
    std::string path;
    for (size_t i = start; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && HexDigit(uri[i + 1]) >= 0 && HexDigit(uri[i + 2]) >= 0) {
            const int value = HexDigit(uri[i + 1]) * 16 + HexDigit(uri[i + 2]);
            if (value == 0)
                return {};
            path += static_cast<char>(value);
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

#ifdef _WIN32

namespace {

std::string Utf8Of(const wchar_t* wide)
{
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.pop_back();
    return text;
}

}   // namespace

ChosenFile ChooseDocument()
{
    wchar_t name[32768] = L"";
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = L"Documents Nilora (*.nl)\0*.nl\0Tous les fichiers\0*.*\0";
    dialog.lpstrFile = name;
    dialog.nMaxFile = static_cast<DWORD>(sizeof name / sizeof name[0]);
    dialog.lpstrTitle = L"NL-Edit : ouvrir un document";
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileNameW(&dialog))
        return {ChooserOutcome::Chosen, Utf8Of(name)};
    return {CommDlgExtendedError() == 0 ? ChooserOutcome::Cancelled : ChooserOutcome::None, {}};
}

#else

ChosenFile ChooseDocument()
{
    // A chooser needs a display to show on.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return {};
    ChosenFile chosen = PortalChooser();
    if (chosen.Outcome == ChooserOutcome::None)
        chosen = ZenityChooser();
    return chosen;
}

#endif
