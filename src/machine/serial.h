// Serial ports for the transfers to the calculator: opened raw, 8N1, at a speed, without flow
// control and for this program alone; read with a wait, written whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An open serial port; closed on every way out.
struct SerialPort {
    intptr_t Handle = -1;   // the descriptor (a HANDLE on Windows), -1 when closed
    std::string Name;       // the name it was opened by
    SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();   // waits for the output to leave, then closes
};

// Why a port did not open.
enum class SerialFailure : uint8_t {
    None,
    NoSuchPort,         // nothing of that name
    PermissionDenied,   // the user may not open it
    Busy,               // another program has it
    BadSpeed,           // the speed is not one the port takes
    Other,              // anything else; the message says what
};

// The speeds a port may be opened at, slowest first.
const std::vector<int>& SerialSpeeds();
// Opens the port; on failure, message is one line that says what to do.
SerialFailure SerialOpen(const std::string& name, int speed, SerialPort& port, std::string& message);
// Reads what has come, waiting up to waitMs for the first byte; -1 when the port failed.
long SerialRead(SerialPort& port, uint8_t* bytes, size_t size, int waitMs);
// Writes every byte; false when the port failed.
bool SerialWrite(SerialPort& port, const uint8_t* bytes, size_t count);
// The serial ports present, by name (/dev/ttyUSB0, COM3); usb lists only USB adapters where the
// system tells them apart (on Windows every COM port is listed).
std::vector<std::string> SerialPortsPresent(bool usb);
// The ports present, as the message of a port that is not there says them, or that there is none.
std::string SerialPortsPresentText();
// Whether the standard error is a terminal, where a transfer's progress line may go.
bool ErrorStreamIsTerminal();
