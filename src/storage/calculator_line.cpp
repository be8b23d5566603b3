// F5's exchange by Kermit over an open serial port; the waits on the line are cut into short ones
// between which the host takes its events and shows the screen.
#include "storage/calculator_line.h"

#include <algorithm>

#include "machine/host.h"
#include "transfer/calculator_link.h"

namespace {

// The line over the port, its waits sliced so the window keeps answering.
KermitLine WindowedLine(SerialPort& port)
{
    KermitLine line;
    line.Write = [&port](const KermitBytes& bytes) { return SerialWrite(port, bytes.data(), bytes.size()); };
    line.Read = [&port](uint8_t* bytes, size_t size, int waitMs) -> long {
        uint64_t end = Host().TicksUs() + static_cast<uint64_t>(std::max(waitMs, 0)) * 1000;
        for (;;) {
            PollHost(true);
            uint64_t now = Host().TicksUs();
            int slice = now >= end ? 0 : static_cast<int>(std::min<uint64_t>((end - now) / 1000, 30));
            long count = SerialRead(port, bytes, size, slice);
            if (count != 0 || Host().TicksUs() >= end)
                return count;
        }
    };
    line.NowMs = [] { return static_cast<int64_t>(Host().TicksUs() / 1000); };
    return line;
}

}   // namespace

KermitResult SendOverPort(SerialPort& port, const std::vector<KermitOutgoing>& files, const TransferProgress& show)
{
    return KermitSend(WindowedLine(port), CalculatorSettings(3, 5), files, [&](const KermitProgress& p) {
        size_t percent = p.Total > 0 ? p.Done * 100 / p.Total : 0;
        show(" " + p.Name.substr(0, 10) + " " + std::to_string(percent) + "%");
    });
}
