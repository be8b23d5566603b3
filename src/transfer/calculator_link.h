// The link to the calculator: which serial port, Kermit over it, and what each ending means.
#pragma once
#include <string>

#include "kermit/transfer.h"
#include "machine/serial.h"

// The port to use: given (from --port), else the NLTOOL_PORT variable, else the only USB serial
// port present. Empty with a one-line message when there is none or more than one.
std::string ChoosePort(const std::string& given, std::string& message);
// The Kermit line over an open port, with the system's steady clock.
KermitLine SerialLine(SerialPort& port);
// What the calculator's side needs of us: the check proposed, short packets, the wait for a packet.
KermitSettings CalculatorSettings(int check, int timeoutSeconds);
// The name a file goes by on the calculator: its own name without folders, the document's
// extension ".nl" or a trailing dot ("notes.nl" goes as "notes", "FONT." as "FONT").
std::string CalculatorName(const std::string& path);
// A received name made safe as a file name in one folder: no folders, no control characters;
// empty when nothing usable is left.
std::string SafeFileName(const std::string& sent);
// One line that says how a transfer over port failed and what to do; the peer's own text in it has
// its control characters escaped.
std::string FailureMessage(const KermitResult& result, const std::string& port);
