// The fuzz targets: each takes one input and aborts (or throws, in replay) when an invariant breaks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// Arbitrary bytes as a document file, loaded into a blank document.
int FuzzLoadDocument(const uint8_t* data, size_t size);
// Arbitrary bytes as the font file FONT., loaded into the font.
int FuzzLoadFont(const uint8_t* data, size_t size);
// A starting document and a script of keys and clicks, run through the main loop.
int FuzzMainLoop(const uint8_t* data, size_t size);
// The pure formats alone, each read, written and read again (no editor, no files):
int FuzzDocument(const uint8_t* data, size_t size);   // bytes as a document file
int FuzzFont(const uint8_t* data, size_t size);       // bytes as a font file
int FuzzText(const uint8_t* data, size_t size);       // bytes as document text and as font text
int FuzzBdf(const uint8_t* data, size_t size);        // bytes as a BDF font

// What a broken invariant raises when the failure handler throws (replay tests).
struct FuzzInvariantBroken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Called with a description of a broken invariant; must not return. The default prints the
// description on standard error and aborts, which libFuzzer records as a crash.
extern void (*FuzzFailureHandler)(const std::string& what);
// A failure handler that throws FuzzInvariantBroken.
[[noreturn]] void ThrowFuzzFailure(const std::string& what);
