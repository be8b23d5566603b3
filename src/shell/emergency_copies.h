// Emergency copies: the unsaved document and font, written beside their files (else elsewhere) on an abnormal end.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The name of copy number index (0 first) of the file stem: stem + ".save", then ".save.1",
// ".save.2"... When the folder's name limit nameMax (bytes) leaves no room for the suffix, the
// stem's last name is cut to fit; the folder part is kept.
std::string EmergencyCopyName(const std::string& stem, int index, size_t nameMax);

// The stem of the font's copies in the current folder: FONT.save, FONT.save.1... Renamed to
// FONT. such a copy is the font file again.
extern const char* const FontCopyStem;

// Where copies go, in order: "" for beside their file, then the recovery folder, then the
// temporary folder ($TMPDIR, else /tmp).
std::vector<std::string> EmergencyCopyFolders();
// Writes the bytes as a copy of the document (FileName's copies; for a document named FONT,
// FileName.document's, so that they never pass for the font's) or of the font (FONT.save's): the
// first free name beside the file, else in the next folder of EmergencyCopyFolders. Each folder
// tried says on standard error where the copy went or why it did not; true when it was written.
bool WriteDocumentCopy(const std::vector<uint8_t>& bytes);
bool WriteFontCopy(const std::vector<uint8_t>& bytes);

// Writes the document (when FileModified) to a free name of FileName's copies and the font (when
// FontModified) to a free name of FONT.save's, each complete and safely, never over an existing
// file, with one line on standard error for each that names it or says why it failed. When both
// are written, the recovery file goes: the copies hold its work.
void WriteEmergencyCopies();

// Installs WriteEmergencyCopies as the platform's emergency hook, for every abnormal end.
void InstallEmergencyCopies();
