// F5: the saved document and font to the calculator, by Kermit over its serial port, with the
// transfer dialog; the window is kept alive while the line is waited on.
#include "storage/calculator_send.h"

#include <algorithm>

#include "dialogs/message_dialogs.h"
#include "machine/files.h"
#include "machine/host.h"
#include "session/session.h"
#include "storage/font_file.h"
#include "transfer/calculator_link.h"

namespace {

// The line over the port; its waits are cut into short ones between which the host takes its
// events and shows the screen.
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

// The dialog's words for a port that did not open.
TransferOutcome OpenFailure(SerialFailure failure)
{
    switch (failure) {
    case SerialFailure::NoSuchPort: return {" Port introuvable", " ( --port ? )"};
    case SerialFailure::PermissionDenied: return {" Port interdit", " ( groupe dialout )"};
    case SerialFailure::Busy: return {" Port occup\x82", " ( autre programme )"};
    default: return {" Port inutilisable", ""};
    }
}

// The dialog's words for a transfer that failed.
TransferOutcome TransferFailure(const KermitResult& result)
{
    switch (result.Outcome) {
    case KermitOutcome::NoAnswer: return {" Pas de r\x82ponse", " ( SERVER ? RECV ? )"};
    case KermitOutcome::TooManyRetries:
        return {" Ligne mauvaise", " ( c\x83"
                                   "ble ? )"};
    case KermitOutcome::PeerError: return {" Refus\x82 par la HP", " " + result.Message.substr(0, 17)};
    case KermitOutcome::LineFailed:
        return {" Port perdu", " ( c\x83"
                               "ble ? )"};
    default: return {" Transfert rat\x82", ""};
    }
}

TransferOutcome SendSavedFiles(const TransferProgress& show)
{
    EditorStateData& editor = Session().Editor;
    std::vector<KermitOutgoing> files(1);
    files[0].Name = CalculatorName(editor.FileName);
    if (!ReadWholeFile(editor.FileName, files[0].Bytes))
        return {" Sauvez d'abord !", " ( rien d'envoy\x82 )"};
    if (editor.FontSaved) {
        KermitOutgoing font{CalculatorName(FontFileName), {}};
        if (ReadWholeFile(FontFileName, font.Bytes))
            files.push_back(std::move(font));
    }
    std::string message;
    std::string name = ChoosePort(editor.Port, message);
    if (name.empty()) {
        WriteErrorLine("nledit: " + message);
        return {" Pas de port s\x82rie", " ( --port ? )"};
    }
    SerialPort port;
    SerialFailure failure = SerialOpen(name, 9600, port, message);
    if (failure != SerialFailure::None) {
        WriteErrorLine("nledit: " + message);
        return OpenFailure(failure);
    }
    KermitResult result = KermitSend(WindowedLine(port), CalculatorSettings(3, 5), files, [&](const KermitProgress& p) {
        size_t percent = p.Total > 0 ? p.Done * 100 / p.Total : 0;
        show(" " + p.Name.substr(0, 10) + " " + std::to_string(percent) + "%");
    });
    if (result.Outcome != KermitOutcome::Done) {
        WriteErrorLine("nledit: " + FailureMessage(result, port.Name));
        return TransferFailure(result);
    }
    return {" Transfert OK", files.size() > 1 ? " ( Fichier+Fonte )" : DocumentSubtitle};
}

}   // namespace

void SendToCalculatorCommand()
{
    EditorStateData& editor = Session().Editor;
    if (editor.FileModified || editor.FontModified) {
        SaveFirstDialog();
        return;
    }
    TransferDialog(SendSavedFiles);
}
