// F5: the saved document and font to the calculator over its serial port, with the transfer
// dialog and its words for each ending.
#include "storage/calculator_send.h"

#include "dialogs/message_dialogs.h"
#include "machine/files.h"
#include "machine/host.h"
#include "session/session.h"
#include "storage/calculator_line.h"
#include "storage/font_file.h"
#include "transfer/calculator_link.h"

namespace {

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
    // The other side's own text is shown, cut to 17 characters, so with the leading space the line
    // is at most 18 long; an empty message leaves just the space.
    case KermitOutcome::PeerError: return {" Refus\x82 par la HP", " " + result.Message.substr(0, 17)};
    case KermitOutcome::LineFailed:
        return {" Port perdu", " ( c\x83"
                               "ble ? )"};
    default: return {" Transfert rat\x82", ""};
    }
}

// Passed to TransferDialog, which shows the outcome returned here. The steps run from cheapest to
// longest: files read, port chosen, port opened, transfer; the first that fails ends the exchange
// with its own two lines.
TransferOutcome SendSavedFiles(const TransferProgress& show)
{
    EditorStateData& editor = Session().Editor;
    std::vector<KermitOutgoing> files(1);
    files[0].Name = CalculatorName(editor.FileName);
    // The bytes come from the disk, not from the session, and are read before a port is touched,
    // so a document without a file ends here with nothing sent.
    if (!ReadWholeFile(editor.FileName, files[0].Bytes))
        return {" Sauvez d'abord !", " ( rien d'envoy\x82 )"};
    // FontSaved stays set once a save has succeeded. A font that cannot be read back is left out
    // without a message, and the document still goes alone.
    if (editor.FontSaved) {
        KermitOutgoing font{CalculatorName(FontFileName), {}};
        if (ReadWholeFile(FontFileName, font.Bytes))
            files.push_back(std::move(font));
    }
    std::string message;
    std::string name = ChoosePort(editor.Port, message);
    // An empty name means that no port was chosen; message then holds the reason for standard
    // error, while the dialog gets the short words.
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
    KermitResult result = SendOverPort(port, files, show);
    if (result.Outcome != KermitOutcome::Done) {
        WriteErrorLine("nledit: " + FailureMessage(result, port.Name));
        return TransferFailure(result);
    }
    // The count tells what really went: two files when the font was read and added, one when it
    // was not saved this session or could not be read.
    return {" Transfert OK", files.size() > 1 ? " ( Fichier+Fonte )" : DocumentSubtitle};
}

}   // namespace

void SendToCalculatorCommand()
{
    EditorStateData& editor = Session().Editor;
    // Either flag stops the command, because SendSavedFiles reads the files and would send the
    // older state of the work.
    if (editor.FileModified || editor.FontModified) {
        SaveFirstDialog();
        return;
    }
    TransferDialog(SendSavedFiles);
}
