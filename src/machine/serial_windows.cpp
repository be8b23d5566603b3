// Serial ports on Windows: \\.\COMn opened alone, SetCommState 8N1 without flow control, and
// SetCommTimeouts for a read that returns as soon as a byte came.
#include "machine/serial.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace {

HANDLE HandleOf(const SerialPort& port)
{
    return reinterpret_cast<HANDLE>(port.Handle);
}

// "COM3" from "COM3", "com3" or "\\.\COM3"; the name as given otherwise.
std::string PortName(const std::string& name)
{
    std::string bare = name.rfind("\\\\.\\", 0) == 0 ? name.substr(4) : name;
    std::transform(bare.begin(), bare.end(), bare.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    return bare;
}

std::string PortList()
{
    std::vector<std::string> ports = SerialPortsPresent(false);
    if (ports.empty())
        return "no serial port is present: is the cable plugged in?";
    std::string text = "the ports present are ";
    for (size_t i = 0; i < ports.size(); ++i)
        text += (i > 0 ? ", " : "") + ports[i];
    return text;
}

// Sets how long a read waits for its first byte; the rest that came with it are taken at once.
bool SetReadWait(HANDLE handle, int waitMs)
{
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(std::max(waitMs, 1));
    timeouts.WriteTotalTimeoutConstant = 5000;
    return SetCommTimeouts(handle, &timeouts) != 0;
}

}   // namespace

const std::vector<int>& SerialSpeeds()
{
    static const std::vector<int> speeds{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
    return speeds;
}

SerialPort::~SerialPort()
{
    if (Handle != -1) {
        FlushFileBuffers(HandleOf(*this));
        CloseHandle(HandleOf(*this));
    }
}

SerialFailure SerialOpen(const std::string& name, int speed, SerialPort& port, std::string& message)
{
    const std::vector<int>& speeds = SerialSpeeds();
    if (std::find(speeds.begin(), speeds.end(), speed) == speeds.end()) {
        message = "speed " + std::to_string(speed) + " is not one a serial port takes (the calculator's is 9600)";
        return SerialFailure::BadSpeed;
    }
    std::string bare = PortName(name);
    std::string path = "\\\\.\\" + bare;
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            message = "no serial port " + bare + "; " + PortList();
            return SerialFailure::NoSuchPort;
        }
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
            message = bare + " is busy: another program has it open; end that program";
            return SerialFailure::Busy;
        }
        message = "cannot open " + bare + ": Windows error " + std::to_string(error);
        return SerialFailure::Other;
    }
    port.Handle = reinterpret_cast<intptr_t>(handle);
    port.Name = bare;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    bool set = GetCommState(handle, &dcb) != 0;
    dcb.BaudRate = static_cast<DWORD>(speed);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!set || SetCommState(handle, &dcb) == 0 || !SetReadWait(handle, 100)) {
        message = "cannot set " + bare + " to " + std::to_string(speed) + " bit/s, 8 bits, no parity";
        CloseHandle(handle);
        port.Handle = -1;
        return SerialFailure::Other;
    }
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
    return SerialFailure::None;
}

long SerialRead(SerialPort& port, uint8_t* bytes, size_t size, int waitMs)
{
    HANDLE handle = HandleOf(port);
    if (!SetReadWait(handle, waitMs))
        return -1;
    DWORD count = 0;
    if (ReadFile(handle, bytes, static_cast<DWORD>(std::min<size_t>(size, 65536)), &count, nullptr) == 0)
        return -1;
    return static_cast<long>(count);
}

bool SerialWrite(SerialPort& port, const uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        DWORD wrote = 0;
        if (WriteFile(HandleOf(port), bytes + done, static_cast<DWORD>(count - done), &wrote, nullptr) == 0 ||
            wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

std::vector<std::string> SerialPortsPresent(bool)
{
    std::vector<std::string> ports;
    char target[512];
    for (int n = 1; n <= 64; ++n) {
        std::string name = "COM" + std::to_string(n);
        if (QueryDosDeviceA(name.c_str(), target, sizeof target) != 0)
            ports.push_back(name);
    }
    return ports;
}

bool ErrorStreamIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}
