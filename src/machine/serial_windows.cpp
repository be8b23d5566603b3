// Serial ports on Windows: \\.\COMn opened alone, SetCommState 8N1 without flow control, and
// SetCommTimeouts for reads that return at once with what has come, polled until a wait ends.
#include "machine/serial.h"
#include "printable/printable.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace {

// Opens and drives COM ports through the Win32 communication calls. SerialOpen checks the speed,
// opens the device, then sets the line and the time-outs; SerialRead relies on those time-outs, as
// it repeats a read that returns at once until a byte comes or its wait ends. The Win32 handle is
// kept as an integer in the port, with -1 for closed, and is turned back for each call.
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

// Reads return at once with what has come (the form of a timed read that waits for a first byte
// is not kept to by every serial driver: Wine's waits the whole time).
bool SetImmediateReads(HANDLE handle)
{
    COMMTIMEOUTS timeouts{};
    // MAXDWORD here, with both read totals left at 0, is the Win32 form for a read that does not
    // wait.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = 5000;
    return SetCommTimeouts(handle, &timeouts) != 0;
}

}   // namespace

const std::vector<int>& SerialSpeeds()
{
    // SerialOpen looks speeds up in this list, so a speed added here is passed on to the driver.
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
    // COM10 and above open only with the device prefix; it does no harm to the lower ones.
    std::string path = "\\\\.\\" + bare;
    // Share mode 0 keeps other programs out while the port is open. Without the overlapped flag,
    // reads and writes finish before they return.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            message = "no serial port " + Printable(bare) + "; " + SerialPortsPresentText();
            return SerialFailure::NoSuchPort;
        }
        // A port that is already open elsewhere is reported as access denied, hence the busy
        // message.
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
            message = Printable(bare) + " is busy: another program has it open; end that program";
            return SerialFailure::Busy;
        }
        message = "cannot open " + Printable(bare) + ": Windows error " + std::to_string(error);
        return SerialFailure::Other;
    }
    port.Handle = reinterpret_cast<intptr_t>(handle);
    port.Name = bare;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // The result is kept for the joint check below, so that one branch cleans up after all three
    // calls. Fields not set here keep the values the driver gave.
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
    // DTR and RTS are held on while the port is open and take no part in flow control.
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    // If this were on, a line error would stop all reads and writes until ClearCommError was
    // called.
    dcb.fAbortOnError = FALSE;
    if (!set || SetCommState(handle, &dcb) == 0 || !SetImmediateReads(handle)) {
        message = "cannot set " + Printable(bare) + " to " + std::to_string(speed) + " bit/s, 8 bits, no parity";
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
    // A negative wait would become a huge unsigned number, so it counts as 0. The 64-bit tick
    // count does not wrap as the 32-bit one does after some 49 days.
    ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::max(waitMs, 0));
    for (;;) {
        DWORD count = 0;
        if (ReadFile(handle, bytes, static_cast<DWORD>(std::min<size_t>(size, 65536)), &count, nullptr) == 0)
            return -1;
        if (count > 0)
            return static_cast<long>(count);
        // The time is checked after the read, so a wait of 0 still fetches what has already come.
        if (GetTickCount64() >= end)
            return 0;
        Sleep(2);   // a byte at 9600 bit/s takes about 1 ms
    }
}

bool SerialWrite(SerialPort& port, const uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        DWORD wrote = 0;
        // A write that times out can succeed with a count of 0; taking that as failure keeps the
        // loop from running on.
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
        // Only the lookup's success matters, not the target text. The port is not opened, so one
        // in use is listed too.
        if (QueryDosDeviceA(name.c_str(), target, sizeof target) != 0)
            ports.push_back(name);
    }
    return ports;
}

bool ErrorStreamIsTerminal()
{
    DWORD mode = 0;
    // The call succeeds only on a console handle, so output sent to a file or a pipe gives false.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}
