// Emergency copies of unsaved work, under names that never replace an existing file.
#include "shell/emergency_copies.h"

#include <cstdint>
#include <vector>

#include "session/editor_state.h"
#include "session/session.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
#include "machine/files.h"
#include "machine/host.h"
#include "machine/process.h"
#include "storage/recovery_file.h"
#include "printable/printable.h"

const char* const FontCopyStem = "FONT";

namespace {

constexpr int MaxCopyIndex = 999;   // the last numbered name tried before giving up

// Writes one copy under the first free name of the stem's; gives the name, or why none was written.
bool WriteCopyAt(const std::string& stem, const std::string& model, const std::vector<uint8_t>& bytes,
                 std::string& name, std::string& message)
{
    size_t nameMax = NameLengthLimit(PathFolder(stem));
    for (int index = 0; index <= MaxCopyIndex; index++) {
        name = EmergencyCopyName(stem, index, nameMax);
        switch (CreateFileSafely(name, bytes, model, message)) {
        case CreateResult::Created: return true;
        case CreateResult::Failed: return false;
        case CreateResult::NameTaken: break;
        }
    }
    message = "every name up to " + Printable(name) + " is taken";
    return false;
}

// Writes one copy beside its file, else in the recovery folder, else in the temporary folder,
// and says where it went, or why it went nowhere.
bool WriteCopy(const char* what, const std::string& stem, const std::string& model, const std::vector<uint8_t>& bytes)
{
    for (const std::string& folder : EmergencyCopyFolders()) {
        const std::string at = folder.empty() ? stem : folder + "/" + PathBaseName(stem);
        std::string name, message;
        if (!folder.empty() && !MakeFolders(folder))
            message = "cannot make the folder " + Printable(folder);
        else if (WriteCopyAt(at, model, bytes, name, message)) {
            Host().ErrorLine(std::string("nledit: the unsaved ") + what + " was written to " + Printable(name));
            return true;
        }
        Host().ErrorLine(std::string("nledit: the unsaved ") + what + " could not be written: " + message);
    }
    return false;
}

// The document's copies: beside it under its own name, unless that is the font's (a document
// named FONT), whose copies would then pass for the font's.
std::string DocumentCopyStem(const std::string& document)
{
    std::string base = PathBaseName(document);
    while (!base.empty() && base.back() == '.')
        base.pop_back();
    std::string upper = base;
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper == FontCopyStem ? document + ".document" : document;
}

}   // namespace

std::vector<std::string> EmergencyCopyFolders()
{
    std::vector<std::string> folders = {""};
    const std::string recovery = RecoveryFolder();
    if (!recovery.empty())
        folders.push_back(recovery);
    std::string temporary = EnvironmentValue("TMPDIR");
    if (temporary.empty())
        temporary = EnvironmentValue("TEMP");
    folders.push_back(temporary.empty() ? "/tmp" : temporary);
    return folders;
}

bool WriteDocumentCopy(const std::vector<uint8_t>& bytes)
{
    const std::string& name = Session().Editor.FileName;
    return WriteCopy("document", DocumentCopyStem(name), name, bytes);
}

bool WriteFontCopy(const std::vector<uint8_t>& bytes)
{
    return WriteCopy("font", FontCopyStem, FontFileName, bytes);
}

std::string EmergencyCopyName(const std::string& stem, int index, size_t nameMax)
{
    std::string suffix = index == 0 ? ".save" : ".save." + std::to_string(index);
    // Only the last part is cut to the folder's name limit, never the folders (on Windows a
    // backslash separates them too).
    std::string last = PathBaseName(stem);
    if (last.size() + suffix.size() > nameMax)
        last = CutName(last, nameMax > suffix.size() ? nameMax - suffix.size() : 0);
    return PathFolderPrefix(stem) + last + suffix;
}

void WriteEmergencyCopies()
{
    EditorStateData& editor = Session().Editor;
    bool written = true;
    if (editor.FileModified)
        written = WriteDocumentCopy(DocumentFileBytes());
    if (editor.FontModified)
        written = WriteFontCopy(FontFileBytes()) && written;
    // The copies hold the work now; the recovery file stays where one of them failed.
    if (written)
        RemoveRecovery();
}

void InstallEmergencyCopies()
{
    SetEmergencyHook(WriteEmergencyCopies);
}
