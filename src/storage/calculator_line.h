// F5's exchange over an open serial port: the files by Kermit, while the window stays alive.
#pragma once
#include <vector>

#include "dialogs/message_dialogs.h"
#include "kermit/transfer.h"
#include "machine/serial.h"

// Sends the files over the open port to the calculator, showing each file's name and how much of
// it went through show.
KermitResult SendOverPort(SerialPort& port, const std::vector<KermitOutgoing>& files, const TransferProgress& show);
