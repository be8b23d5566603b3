// Loading and saving the largest document and the font, against plain reads and writes of as many bytes.
#include <benchmark/benchmark.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "session/session.h"
#include "document/document.h"
#include "session/editor_state.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
#include "formats/glyph_font.h"
#include "machine/files.h"
#include "hosts/host_headless.h"
#include "ratio_report.h"
#include "worst_case.h"

namespace {

const char* const LargestName = "largest.nl";   // the document that is loaded
const char* const SavedName = "saved.nl";       // the document that is saved over and over
const char* const PlainName = "plain.bin";      // the floors' file

// Works in a folder of its own on the real disk (NLEDIT_BENCH_DIR, else ./bench-files), since
// the font is always "FONT." in the current folder and a tmpfs would make syncing free.
void EnterWorkFolder()
{
    static bool entered = false;
    if (entered)
        return;
    const char* asked = std::getenv("NLEDIT_BENCH_DIR");
    std::filesystem::path folder = asked ? asked : "bench-files";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    entered = true;
}

bool WriteFileOrSkip(benchmark::State& state, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string message;
    if (ReplaceFileSafely(name, bytes, message))
        return true;
    state.SkipWithError(("cannot write " + name + ": " + message).c_str());
    return false;
}

// The largest document on disk as largest.nl, and the all-pixels font as FONT.
bool PrepareFiles(benchmark::State& state)
{
    HeadlessStart();
    EnterWorkFolder();
    FillLargestDocument();
    std::vector<uint8_t> document = DocumentFileBytes();
    if (document.size() != size_t(LargestContent + DocumentFileOverhead)) {
        state.SkipWithError("the largest document does not come to 27,309 bytes");
        return false;
    }
    FillWorstFont();
    return WriteFileOrSkip(state, LargestName, document) && WriteFileOrSkip(state, FontFileName, FontFileBytes());
}

void BM_LoadDocument(benchmark::State& state)
{
    if (!PrepareFiles(state))
        return;
    Session().Editor.FileName = LargestName;
    for (auto _ : state) {
        LoadDocument();   // as at start-up: the load fills the whole document
        benchmark::DoNotOptimize(Session().Document.LastLine);
    }
    if (ContentLength(Session().Document) != LargestContent || Session().Document.Inverse[MaxLines] != 1)
        state.SkipWithError("the document did not load back whole");
    state.SetBytesProcessed(int64_t(state.iterations()) * (LargestContent + DocumentFileOverhead));
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMicrosecond);

void BM_SaveDocument(benchmark::State& state)
{
    if (!PrepareFiles(state))
        return;
    FillLargestDocument();
    std::string message;
    for (auto _ : state)
        if (!ReplaceFileSafely(SavedName, DocumentFileBytes(), message)) {
            state.SkipWithError(message.c_str());
            break;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * (LargestContent + DocumentFileOverhead));
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMicrosecond);

void BM_LoadFont(benchmark::State& state)
{
    if (!PrepareFiles(state))
        return;
    for (auto _ : state) {
        LoadFont();
        benchmark::DoNotOptimize(Session().Font.Rows[255][8]);
    }
    if (Session().Font.Rows[255][8] != 0x3F)
        state.SkipWithError("the font did not load back whole");
    state.SetBytesProcessed(int64_t(state.iterations()) * FontFileSize);
}
BENCHMARK(BM_LoadFont)->Unit(benchmark::kMicrosecond);

void BM_SaveFont(benchmark::State& state)
{
    if (!PrepareFiles(state))
        return;
    std::string message;
    for (auto _ : state)
        if (!ReplaceFileSafely(FontFileName, FontFileBytes(), message)) {
            state.SkipWithError(message.c_str());
            break;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * FontFileSize);
}
BENCHMARK(BM_SaveFont)->Unit(benchmark::kMicrosecond);

// Floors: the same number of bytes read or written in one piece through stdio.

// The floor of a load reads the very file that is loaded, so that both meet the same bytes in the
// same place of the disk cache.
void BM_FloorRead(benchmark::State& state, const char* name, size_t size)
{
    if (!PrepareFiles(state))
        return;
    std::vector<uint8_t> bytes(size);
    for (auto _ : state) {
        std::FILE* file = std::fopen(name, "rb");
        if (file == nullptr || std::fread(bytes.data(), 1, size, file) != size) {
            state.SkipWithError("cannot read the floor's file");
            break;
        }
        std::fclose(file);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK_CAPTURE(BM_FloorRead, document, LargestName, size_t(LargestContent + DocumentFileOverhead))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FloorRead, font, FontFileName, size_t(FontFileSize))->Unit(benchmark::kMicrosecond);

void BM_FloorWrite(benchmark::State& state, size_t size)
{
    if (!PrepareFiles(state))
        return;
    std::vector<uint8_t> bytes(size, 0x55);
    for (auto _ : state) {
        std::FILE* file = std::fopen(PlainName, "wb");
        bool ok = file != nullptr && std::fwrite(bytes.data(), 1, size, file) == size;
        if (file == nullptr || std::fclose(file) != 0 || !ok) {
            state.SkipWithError("cannot write the floor's file");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK_CAPTURE(BM_FloorWrite, document, size_t(LargestContent + DocumentFileOverhead))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FloorWrite, font, size_t(FontFileSize))->Unit(benchmark::kMicrosecond);

#ifndef _WIN32
// A second floor for the saves: the least a replacement that survives a crash must do, a new
// file written and synced, renamed over the old one, and the folder synced.
void BM_FloorSyncedReplace(benchmark::State& state, size_t size)
{
    if (!PrepareFiles(state))
        return;
    std::vector<uint8_t> bytes(size, 0x55);
    for (auto _ : state) {
        int fd = open(".plain.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool ok = fd >= 0 && write(fd, bytes.data(), size) == ssize_t(size) && fsync(fd) == 0;
        ok = fd >= 0 && close(fd) == 0 && ok && rename(".plain.tmp", PlainName) == 0;
        int folder = open(".", O_RDONLY);
        ok = ok && folder >= 0 && fsync(folder) == 0;
        if (folder >= 0)
            close(folder);
        if (!ok) {
            state.SkipWithError("cannot replace the floor's file");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK_CAPTURE(BM_FloorSyncedReplace, document, size_t(LargestContent + DocumentFileOverhead))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FloorSyncedReplace, font, size_t(FontFileSize))->Unit(benchmark::kMicrosecond);
#endif

const bool Registered =
    AddRatio("load largest document (27,309 B)", "BM_LoadDocument", "BM_FloorRead/document", 2.5, 0) &&
    AddRatio("save largest document vs plain write", "BM_SaveDocument", "BM_FloorWrite/document", 0, 0) &&
    AddRatio("save largest document vs synced replace", "BM_SaveDocument", "BM_FloorSyncedReplace/document", 0, 0) &&
    AddRatio("load font (2,066 B)", "BM_LoadFont", "BM_FloorRead/font", 0, 0) &&
    AddRatio("save font vs plain write", "BM_SaveFont", "BM_FloorWrite/font", 0, 0) &&
    AddRatio("save font vs synced replace", "BM_SaveFont", "BM_FloorSyncedReplace/font", 0, 0);

}   // namespace
