// What the serial ports of every system share: the list of the ports present, as a message says it.
#include "machine/serial.h"

std::string SerialPortsPresentText()
{
    const std::vector<std::string> ports = SerialPortsPresent(false);
    if (ports.empty())
        return "no serial port is present: is the cable plugged in?";
    std::string text = "the ports present are ";
    for (size_t i = 0; i < ports.size(); ++i)
        text += (i > 0 ? ", " : "") + ports[i];
    return text;
}
