// Replays the fuzz seed corpus and every kept crashing input through the fuzz targets' checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {

struct ReplaySet {
    const char* Name;                     // the target and the folder, for the test's name
    const char* Target;                   // folder name under fuzz/corpus and fuzz/regressions
    const char* Folder;                   // "corpus" or "regressions"
    int (*Run)(const uint8_t*, size_t);   // the target
};

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public testing::TestWithParam<ReplaySet> {};

// Every file of the folder runs through the target without a crash or a broken invariant; the
// folder is read when the test runs, so a newly kept input needs no rebuild.
TEST_P(FuzzReplay, EveryInputKeepsTheInvariants)
{
    const ReplaySet& set = GetParam();
    FuzzFailureHandler = ThrowFuzzFailure;
    const std::filesystem::path folder = std::filesystem::path(NLEDIT_SOURCE_DIR) / "fuzz" / set.Folder / set.Target;
    for (const auto& file : FilesOf(folder)) {
        std::vector<uint8_t> bytes = ReadFuzzFile(file.string());
        try {
            set.Run(bytes.data(), bytes.size());
        } catch (const FuzzInvariantBroken& broken) {
            ADD_FAILURE() << file.filename().string() << ": " << broken.what();
        }
    }
}

// The seed corpus must be there; the regressions folders hold only what fuzzing has found.
TEST(FuzzCorpus, EveryTargetHasSeeds)
{
    for (const char* target : {"load_document", "load_font", "main_loop", "text", "bdf"})
        EXPECT_FALSE(FilesOf(std::filesystem::path(NLEDIT_SOURCE_DIR) / "fuzz" / "corpus" / target).empty()) << target;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay,
                         testing::Values(ReplaySet{"load_document_corpus", "load_document", "corpus", FuzzLoadDocument},
                                         ReplaySet{"load_document_regressions", "load_document", "regressions",
                                                   FuzzLoadDocument},
                                         ReplaySet{"load_font_corpus", "load_font", "corpus", FuzzLoadFont},
                                         ReplaySet{"load_font_regressions", "load_font", "regressions", FuzzLoadFont},
                                         ReplaySet{"main_loop_corpus", "main_loop", "corpus", FuzzMainLoop},
                                         ReplaySet{"main_loop_regressions", "main_loop", "regressions", FuzzMainLoop},
                                         // The pure document and font targets start from the loaders' seeds.
                                         ReplaySet{"document_corpus", "load_document", "corpus", FuzzDocument},
                                         ReplaySet{"document_regressions", "document", "regressions", FuzzDocument},
                                         ReplaySet{"font_corpus", "load_font", "corpus", FuzzFont},
                                         ReplaySet{"font_regressions", "font", "regressions", FuzzFont},
                                         ReplaySet{"text_corpus", "text", "corpus", FuzzText},
                                         ReplaySet{"text_regressions", "text", "regressions", FuzzText},
                                         ReplaySet{"bdf_corpus", "bdf", "corpus", FuzzBdf},
                                         ReplaySet{"bdf_regressions", "bdf", "regressions", FuzzBdf}),
                         [](const testing::TestParamInfo<ReplaySet>& test) { return std::string(test.param.Name); });

}   // namespace
