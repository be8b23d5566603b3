// Files of the loaders and savers, with DOS error numbers and the DOS end-of-file byte.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// An open file for reading.
struct InputFile {
    std::FILE* Handle = nullptr;
};

// True when name is not empty and the file can be opened for reading and writing.
bool FileOpensReadWrite(const std::string& name);
// Each returns 0 or a DOS error number (2 file not found, 3 path not found, 5 access denied, 100 read error, ...).
int FileOpenRead(const std::string& name, InputFile& file);
int FileReadBytes(InputFile& file, uint8_t* bytes, int count);   // bytes past the end read as 26
int FileClose(InputFile& file);

// Replaces the file with bytes so that a failure leaves the old file as it was.
// Returns true on success; on failure, message says why.
bool ReplaceFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, std::string& message);
