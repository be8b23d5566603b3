// Placeholder until this unit is written.
#include "platform/files.h"

bool FileOpensReadWrite(const std::string& name) { return {}; }
int FileOpenRead(const std::string& name, InputFile& file) { return {}; }
int FileReadBytes(InputFile& file, uint8_t* bytes, int count);   // bytes past the end read as 26 int FileClose(InputFile& file) { return {}; }
bool ReplaceFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, std::string& message) { return {}; }
