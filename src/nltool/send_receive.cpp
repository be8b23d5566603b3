// The send and receive commands: Kermit in binary mode over the calculator's serial port, with a
// progress line on a terminal, and received files written whole or not at all.
#include "nltool/send_receive.h"

#include <chrono>
#include <filesystem>

#include "formats/document_format.h"
#include "formats/font_format.h"
#include "machine/files.h"
#include "nltool/tool_io.h"
#include "printable/printable.h"
#include "transfer/calculator_link.h"

namespace {

// The progress line on standard error, when it is a terminal: bytes, per cent, rate, time left.
struct ProgressLine {
    bool Shown = ErrorStreamIsTerminal();          // only on a terminal
    std::string Name;                              // the file on the line
    std::chrono::steady_clock::time_point Start;   // when that file began
    bool Open = false;                             // a line is drawn and not ended

    void operator()(const KermitProgress& progress)
    {
        if (!Shown)
            return;
        auto now = std::chrono::steady_clock::now();
        if (!Open || progress.Name != Name) {
            End();
            Name = progress.Name;
            Start = now;
            Open = true;
        }
        double seconds = std::chrono::duration<double>(now - Start).count();
        double rate = seconds > 0.2 ? static_cast<double>(progress.Done) / seconds : 0;
        std::string line = Printable(Name) + "  " + std::to_string(progress.Done);
        if (progress.Total > 0) {
            line += "/" + std::to_string(progress.Total) + " bytes  " +
                    std::to_string(progress.Done * 100 / progress.Total) + "%";
        } else {
            line += " bytes";
        }
        if (rate > 0) {
            line += "  " + std::to_string(static_cast<long>(rate)) + " bytes/s";
            if (progress.Total > progress.Done) {
                long left = static_cast<long>(static_cast<double>(progress.Total - progress.Done) / rate + 0.5);
                line += "  " + std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") +
                        std::to_string(left % 60) + " left";
            }
        }
        // Padded to 70 characters, so that it covers a longer line before it.
        size_t characters = 0;
        for (char c : line)
            characters += (static_cast<unsigned char>(c) & 0xc0) != 0x80;   // not a continuation byte
        line.append(characters < 70 ? 70 - characters : 0, ' ');
        PrintErrorText("\r" + line);
    }
    void End()
    {
        if (Open)
            PrintErrorText("\n");
        Open = false;
    }
};

// Lets the calculator's server go back to waiting for a command after a transfer: reads what
// still comes until the line has been quiet a moment (two seconds at most).
void Settle(SerialPort& port)
{
    uint8_t bytes[256];
    for (int i = 0; i < 8 && SerialRead(port, bytes, sizeof bytes, 250) > 0; ++i) {
    }
}

bool OpenPort(const std::string& given, int speed, SerialPort& port, std::string& message)
{
    std::string name = ChoosePort(given, message);
    return !name.empty() && SerialOpen(name, speed, port, message) == SerialFailure::None;
}

}   // namespace

std::string ReceivedFileName(const std::string& sent, const std::vector<uint8_t>& bytes)
{
    std::string name = SafeFileName(sent);
    if (name.empty() || name.find('.') != std::string::npos)
        return name;
    if (IsFontFile(bytes))
        return name + ".";
    if (IsDocumentFile(bytes))
        return name + ".nl";
    return name;
}

int Send(const SendRequest& request)
{
    if (!request.As.empty() && request.Files.size() > 1) {
        PrintMessage("--as names one file, and " + std::to_string(request.Files.size()) +
                     " are sent\nTry 'nltool --help'.");
        return 2;
    }
    std::vector<KermitOutgoing> files;
    for (const std::string& file : request.Files) {
        KermitOutgoing outgoing;
        std::string message;
        if (file == "-")
            return Fail("send needs files, not the standard input");
        if (!ReadInput(file, outgoing.Bytes, message))
            return Fail(message);
        outgoing.Name = request.As.empty() ? CalculatorName(file) : request.As;
        if (outgoing.Name.empty())
            return Fail(file + ": no name to give it on the calculator; give one with --as");
        files.push_back(std::move(outgoing));
    }
    SerialPort port;
    std::string message;
    if (!OpenPort(request.Port, request.Speed, port, message))
        return Fail(message);
    ProgressLine progress;
    KermitResult result = KermitSend(SerialLine(port), CalculatorSettings(request.Check, request.Timeout), files,
                                     [&](const KermitProgress& p) { progress(p); });
    progress.End();
    if (result.Outcome != KermitOutcome::Done)
        return Fail(FailureMessage(result, port.Name));
    return 0;
}

int Receive(const ReceiveRequest& request)
{
    std::error_code error;
    if (!std::filesystem::is_directory(request.Into, error))
        return Fail(request.Into + ": no such folder");
    SerialPort port;
    std::string message;
    if (!OpenPort(request.Port, request.Speed, port, message))
        return Fail(message);
    bool allKept = true;
    ProgressLine progress;
    // Where a file goes: its name comes with its bytes, so a name taken is found when it is whole.
    auto target = [&](const std::string& name, const KermitBytes& bytes) {
        return (std::filesystem::path(request.Into) / ReceivedFileName(name, bytes)).string();
    };
    KermitSink sink;
    sink.Accept = [&](const std::string& name) {
        if (!SafeFileName(name).empty())
            return true;
        progress.End();
        Fail("\"" + Printable(name) + "\" cannot be a file's name: not received");
        allKept = false;
        return false;
    };
    sink.Keep = [&](const std::string& name, KermitBytes& bytes) {
        std::string path = target(name, bytes), why;
        CreateResult result = CreateResult::Failed;
        if (request.Force)
            result = ReplaceFileSafely(path, bytes, why) ? CreateResult::Created : CreateResult::Failed;
        else
            result = CreateFileSafely(path, bytes, "", why);
        if (result == CreateResult::Created)
            return;
        progress.End();
        if (result == CreateResult::NameTaken)
            Fail(Printable(path) + " exists: not received (--force replaces it)");
        else
            Fail(Printable(path) + ": " + why);
        allKept = false;
    };
    KermitSettings settings = CalculatorSettings(request.Check, request.Timeout);
    auto report = [&](const KermitProgress& p) { progress(p); };
    std::vector<std::string> requests = request.Names;
    if (requests.empty())
        requests.push_back("");
    for (const std::string& name : requests) {
        if (&name != &requests.front())
            Settle(port);
        KermitResult result = KermitReceive(SerialLine(port), settings, name, sink, report);
        progress.End();
        if (result.Outcome == KermitOutcome::PeerError && !name.empty()) {
            // The server refused this one (no such variable); the others may still come.
            Fail(Printable(name) + ": " + FailureMessage(result, port.Name));
            allKept = false;
            continue;
        }
        if (result.Outcome != KermitOutcome::Done)
            return Fail(FailureMessage(result, port.Name));
    }
    return allKept ? 0 : 1;
}
