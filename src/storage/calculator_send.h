// F5: the document and the font, as last saved, to the calculator over its serial cable.
#pragma once

// Sends the saved document (and the font when it was saved this session) by Kermit to the port
// of --port, else NLTOOL_PORT, else the only USB serial port, showing the transfer dialog; with
// unsaved changes sends nothing and says to save first.
void SendToCalculatorCommand();
