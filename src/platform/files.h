// Files of the loaders and savers, with DOS error numbers and the DOS end-of-file byte.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// DOS error numbers reported by the file operations.
constexpr int DosFileNotFound = 2;
constexpr int DosPathNotFound = 3;
constexpr int DosTooManyOpenFiles = 4;
constexpr int DosAccessDenied = 5;
constexpr int DosDiskReadError = 100;
constexpr int DosDiskWriteError = 101;
constexpr int DosFileNotOpen = 103;

constexpr uint8_t DosEndOfFile = 26;   // the value of every byte read past the end of a file

// An open file for reading.
struct InputFile {
    std::FILE* Handle = nullptr;   // open stream, or null when closed
};

// True when name is not empty and names a regular file that can be opened for reading and
// writing. A file whose permission bits forbid reading or writing counts as not openable, for
// every user alike (root included), as a read-only file did on DOS.
bool FileOpensReadWrite(const std::string& name);
// Each returns 0 or a DOS error number (2 file not found, 3 path not found, 5 access denied, 100 read error, ...).
int FileOpenRead(const std::string& name, InputFile& file);
int FileReadBytes(InputFile& file, uint8_t* bytes, int count);   // bytes past the end read as 26
int FileClose(InputFile& file);

// Replaces the file with bytes so that a failure leaves the old file as it was.
// Returns true on success; on failure, message says why.
bool ReplaceFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, std::string& message);

// The whole content of a file, for tools and checks; false when it cannot be read.
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes);
