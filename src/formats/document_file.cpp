// Placeholder until this unit is written.
#include "formats/document_file.h"

bool FileExists(const std::string& name) { return {}; }
void LoadDocument() {}
std::vector<uint8_t> DocumentFileBytes() { return {}; }
bool SaveDocument() { return {}; }
