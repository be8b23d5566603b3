// The desktop's file chooser, for an editor started from a menu without a document.
#pragma once
#include <string>

enum class ChooserOutcome {
    Chosen,      // the user chose a file: Path
    Cancelled,   // the user closed the chooser without choosing
    None,        // no chooser could be shown
};

struct ChosenFile {
    ChooserOutcome Outcome = ChooserOutcome::None;   // what the chooser gave
    std::string Path;                                // the chosen file, absolute, UTF-8, when Chosen
};

// Asks for the document to open: on Linux with the XDG desktop portal's FileChooser where a
// portal answers on the session bus, else with zenity where it is installed; on Windows with the
// system's Open dialog.
ChosenFile ChooseDocument();

// A file:// URI as a path ("%20" and the like decoded); empty when it is no local file's URI.
std::string PathOfFileUri(const std::string& uri);
