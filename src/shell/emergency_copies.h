// Emergency copies: the unsaved document and font, written beside their files on an abnormal end.
#pragma once
#include <cstddef>
#include <string>

// The name of copy number index (0 first) of the file stem: stem + ".save", then ".save.1",
// ".save.2"... When the folder's name limit nameMax (bytes) leaves no room for the suffix, the
// stem's last name is cut to fit; the folder part is kept.
std::string EmergencyCopyName(const std::string& stem, int index, size_t nameMax);

// The stem of the font's copies in the current folder: FONT.save, FONT.save.1... Renamed to
// FONT. such a copy is the font file again.
extern const char* const FontCopyStem;

// Writes the document (when FileModified) to a free name of FileName's copies and the font (when
// FontModified) to a free name of FONT.save's, each complete and safely, never over an existing
// file, with one line on standard error for each that names it or says why it failed.
void WriteEmergencyCopies();

// Installs WriteEmergencyCopies as the platform's emergency hook, for every abnormal end.
void InstallEmergencyCopies();
