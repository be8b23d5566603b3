// The link to the calculator: port choice, the Kermit line over a serial port, names, messages.
#include "transfer/calculator_link.h"

#include <chrono>
#include <cstdlib>

#include "printable/printable.h"

// The sources are tried in order and the first that yields a name ends the search. The message is
// written only on the two failing paths, so a caller tells failure by the empty result, not by the
// message.
std::string ChoosePort(const std::string& given, std::string& message)
{
    if (!given.empty())
        return given;
    // A variable that is set but empty counts as not set, and the search goes on to the ports
    // present.
    if (const char* variable = std::getenv("NLTOOL_PORT"); variable != nullptr && *variable != '\0')
        return variable;
    std::vector<std::string> ports = SerialPortsPresent(true);
    if (ports.size() == 1)
        return ports[0];
    if (ports.empty()) {
        message = "no USB serial port found: plug in the calculator's cable, or name the port with --port "
                  "(or NLTOOL_PORT)";
    } else {
        message = "several serial ports (";
        for (size_t i = 0; i < ports.size(); ++i)
            message += (i > 0 ? ", " : "") + ports[i];
        message += "): name the calculator's with --port (or NLTOOL_PORT)";
    }
    return "";
}

// The lambdas hold the port by reference, so it must outlive the returned line and every copy of
// it.
KermitLine SerialLine(SerialPort& port)
{
    KermitLine line;
    line.Write = [&port](const KermitBytes& bytes) { return SerialWrite(port, bytes.data(), bytes.size()); };
    line.Read = [&port](uint8_t* bytes, size_t size, int waitMs) { return SerialRead(port, bytes, size, waitMs); };
    // The steady clock never jumps when the system time is changed. Its zero point is arbitrary,
    // so only differences between two readings mean anything.
    line.NowMs = [] {
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    };
    return line;
}

KermitSettings CalculatorSettings(int check, int timeoutSeconds)
{
    KermitSettings settings;
    settings.BlockCheck = check;
    settings.TimeoutSeconds = timeoutSeconds;
    settings.PacketLength = KermitLongestPacket;
    return settings;
}

std::string CalculatorName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A name on the calculator holds no dot (the dot is its fraction mark): the document's own
    // extension and a trailing dot (the font's "FONT.") are the PC's, not the calculator's.
    const std::string extension = name.size() > 3 ? name.substr(name.size() - 3) : "";
    // The extension is left empty for names of three characters or fewer, so a file called just
    // ".nl" keeps its name instead of ending up with none.
    if (extension == ".nl" || extension == ".NL" || extension == ".Nl" || extension == ".nL")
        name.resize(name.size() - 3);
    // This runs after the extension is cut, so "notes..nl" becomes "notes." and then "notes". A
    // name made only of dots ends up empty.
    while (!name.empty() && name.back() == '.')
        name.pop_back();
    return name;
}

std::string SafeFileName(const std::string& sent)
{
    // The colon counts as a separator too, so a drive prefix goes: "C:notes" becomes "notes".
    size_t slash = sent.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? sent : sent.substr(slash + 1);
    // The cast matters where char is signed: a byte of 128 or more would be negative, pass the
    // test for below 32 and be replaced by "_".
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32 || c == 127 || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            c = '_';
    // These two would name a folder rather than a file. A name ending in a separator is already
    // empty here.
    if (name == "." || name == "..")
        return "";
    return name;
}

std::string FailureMessage(const KermitResult& result, const std::string& port)
{
    switch (result.Outcome) {
    case KermitOutcome::Done: return "";
    case KermitOutcome::NoAnswer:
        return "no answer on " + Printable(port) + ": is the calculator in SERVER or RECV mode, at the same speed?";
    case KermitOutcome::TooManyRetries:
        return "the line to the calculator failed (" + result.Message + "): check the cable, or try a lower speed";
    // The peer's words are shown as a terminal would not act on them.
    case KermitOutcome::PeerError: return "the calculator stopped the transfer: " + Printable(result.Message);
    case KermitOutcome::Protocol: return "transfer stopped: " + Printable(result.Message);
    case KermitOutcome::LineFailed:
        return Printable(port) + " failed (" + result.Message + "): was the cable pulled out?";
    }
    return result.Message;
}
