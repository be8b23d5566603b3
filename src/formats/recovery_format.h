// The recovery file's bytes: a short header, then the unsaved document and font in their own formats.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What a recovery file holds.
struct RecoveryContent {
    std::string Path;                // the document's full path when it was written
    uint64_t ProcessId = 0;          // the editor that wrote it
    std::string HostName;            // the machine that editor ran on
    int64_t Time = 0;                // when it was written, seconds since 1970
    std::vector<uint8_t> Document;   // the document file's bytes
    std::vector<uint8_t> Font;       // the font file's bytes, or empty when the font had no changes
};

// What ParseRecoveryBytes found.
struct ParsedRecovery {
    bool Ok = false;           // the bytes are a whole recovery file whose checksum holds
    RecoveryContent Content;   // its content when Ok
    std::string Reason;        // when not Ok: why, in a sentence
};

// The longest recovery file: its header, the longest path and document, and a font.
constexpr size_t RecoveryHeaderLimit = 1024;   // bytes of the header lines, path excluded
constexpr size_t RecoveryPathLimit = 4096;     // bytes of the document's path

// The file's bytes: the header lines "nledit recovery 1", "pid N", "host NAME", "time N",
// "path N", "document N", "font N" (the byte counts of the three parts that follow), "checksum
// HEX" (FNV-1a, 64 bits, over every other byte of the file), an empty line, then the path, the
// document and the font.
std::vector<uint8_t> EncodeRecoveryBytes(const RecoveryContent& content);
// Reads them back; a cut, a flipped byte, a document or font its own format refuses, or anything
// past the end is refused.
ParsedRecovery ParseRecoveryBytes(std::span<const uint8_t> bytes);
// The largest file ParseRecoveryBytes can take; a reader needs no more.
size_t RecoveryReadLimit();
