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
#include "printable/printable.h"

const char* const FontCopyStem = "FONT";

namespace {

constexpr int MaxCopyIndex = 999;   // the last numbered name tried before giving up

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Writes one copy under the first free name and says where it went, or why it went nowhere.
void WriteCopy(const char* what, const std::string& stem, const std::string& model, const std::vector<uint8_t>& bytes)
{
    size_t nameMax = NameLengthLimit(FolderOf(stem));
    std::string name, message;
    for (int index = 0; index <= MaxCopyIndex; index++) {
        name = EmergencyCopyName(stem, index, nameMax);
        switch (CreateFileSafely(name, bytes, model, message)) {
        case CreateResult::Created:
            Host().ErrorLine(std::string("nledit: the unsaved ") + what + " was written to " + Printable(name));
            return;
        case CreateResult::Failed:
            Host().ErrorLine(std::string("nledit: the unsaved ") + what + " could not be written: " + message);
            return;
        case CreateResult::NameTaken: break;
        }
    }
    Host().ErrorLine(std::string("nledit: the unsaved ") + what + " could not be written: every name up to " +
                     Printable(name) + " is taken");
}

}   // namespace

std::string EmergencyCopyName(const std::string& stem, int index, size_t nameMax)
{
    std::string suffix = index == 0 ? ".save" : ".save." + std::to_string(index);
    size_t slash = stem.find_last_of('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string last = stem.substr(start);
    if (last.size() + suffix.size() > nameMax)
        last = CutName(last, nameMax > suffix.size() ? nameMax - suffix.size() : 0);
    return stem.substr(0, start) + last + suffix;
}

void WriteEmergencyCopies()
{
    EditorStateData& editor = Session().Editor;
    if (editor.FileModified)
        WriteCopy("document", editor.FileName, editor.FileName, DocumentFileBytes());
    if (editor.FontModified)
        WriteCopy("font", FontCopyStem, FontFileName, FontFileBytes());
}

void InstallEmergencyCopies()
{
    SetEmergencyHook(WriteEmergencyCopies);
}
