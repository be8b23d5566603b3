// F5's exchange where no serial port ever opens (the browser): the Kermit engine is left out.
#include "storage/calculator_line.h"

KermitResult SendOverPort(SerialPort&, const std::vector<KermitOutgoing>&, const TransferProgress&)
{
    return {KermitOutcome::LineFailed, "no serial line here"};
}
