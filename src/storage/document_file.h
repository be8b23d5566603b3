// The editor's document file commands: loading at start-up and saving on request.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/document_format.h"
#include "screen/places.h"
#include "session/session.h"

// Says on standard error that the file is read-only and that a save of it will fail.
void NoteReadOnly(const std::string& name);
// Fills the document from the file FileName, whatever it held (a file that cannot be read gives a
// blank one), or ends the program with the format message. A read-only file is loaded too, marked
// ReadOnly and said so on standard error.
void LoadDocument();
// The bytes SaveDocument writes for the document as it is now (refreshes LastLine).
std::vector<uint8_t> DocumentFileBytes();
// Writes the document to FileName safely; on success clears the modified state and confirms,
// on failure says so and keeps the modified state. Returns whether the file was written.
bool SaveDocument();
// The same without the confirmation of a success (a failure still opens its dialog).
bool SaveDocumentQuietly();

// For both loaders: a console line followed by its I/O check, and the check of a file
// operation's DOS error number; an error ends the program with a run-time error at place.
void LoaderWriteLine(const std::string& text, const char* place);
void LoaderCheck(int dosError, const char* place);
// A loader's refusal: the message between two empty lines, then the program ends with RefusalExitCode.
[[noreturn]] void LoaderRefuse(const std::string& message, const char* place);
// The file as it is now: its stamp and its first limit bytes (none when it cannot be read).
DiskCopy ReadDiskCopy(const std::string& name, size_t limit);
// Whether another program changed the file since known was taken: its stamp differs and so do
// its first limit bytes (or it appeared where there was none). A file that only got a new stamp
// updates known; one that is gone counts as unchanged.
bool ChangedElsewhere(const std::string& name, size_t limit, DiskCopy& known);
// What a save compares the file with before writing over it.
struct SaveCheck {
    DiskCopy* OnDisk = nullptr;   // the file as last read or written; null: no comparison
    size_t ReadLimit = 0;         // the bytes of the file that the comparison reads
};
// Saving for both files: when the file changed elsewhere since check.OnDisk, asks first (" Non"
// keeps the work unsaved and the file as it is); writes bytes to name safely, hides the pointer
// and, on success, notes the file, clears the modified flag and the mark and confirms (unless
// confirm is false); on failure says so.
bool SaveWithDialogs(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& subtitle,
                     bool& modified, bool& markShown, const CellMark& mark, bool confirm = true, SaveCheck check = {});
