// Serial ports where there are none (the browser): every open says so.
#include "machine/serial.h"
#include "printable/printable.h"

// Answers the serial interface on a system without ports: opening fails with a message whatever
// the speed, reads and writes report a failed port, and the port list is empty. No handle is ever
// set, so the destructor has nothing to close.
const std::vector<int>& SerialSpeeds()
{
    static const std::vector<int> speeds{9600};
    return speeds;
}

SerialPort::~SerialPort() = default;

SerialFailure SerialOpen(const std::string& name, int, SerialPort&, std::string& message)
{
    message = "no serial port " + Printable(name) + " here: send the files from the desktop program or nltool";
    return SerialFailure::NoSuchPort;
}

long SerialRead(SerialPort&, uint8_t*, size_t, int)
{
    return -1;
}

bool SerialWrite(SerialPort&, const uint8_t*, size_t)
{
    return false;
}

std::vector<std::string> SerialPortsPresent(bool)
{
    return {};
}

bool ErrorStreamIsTerminal()
{
    return false;
}
