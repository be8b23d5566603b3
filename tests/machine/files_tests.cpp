// Tests of the platform file layer: opening tests, DOS reads, and safe replacement under failures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include "support/temp_dir.h"
#include "machine/files.h"
#include "hosts/host_headless.h"

namespace {

// Names in the directory other than the ones given: left-over temporary files.
std::vector<std::string> Strays(const std::string& dir, const std::vector<std::string>& known)
{
    std::vector<std::string> strays;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            strays.push_back(name);
    }
    return strays;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st;
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

const std::vector<uint8_t> OldBytes = {'o', 'l', 'd', 0, 26, 255};
const std::vector<uint8_t> NewBytes = {'n', 'e', 'w', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};

TEST(Files, OpensReadWriteOnlyForFilesThatCouldBeRewritten)
{
    TempDir dir;
    WriteBytes(dir.File("plain"), OldBytes);
    WriteBytes(dir.File("empty"), {});
    WriteBytes(dir.File("readonly"), OldBytes);
    chmod(dir.File("readonly").c_str(), 0444);
    WriteBytes(dir.File("writeonly"), OldBytes);
    chmod(dir.File("writeonly").c_str(), 0200);
    mkdir(dir.File("folder").c_str(), 0755);
    mkfifo(dir.File("pipe").c_str(), 0644);   // would open, and then block the reader
    struct Case {
        std::string Name;
        bool Opens;
    };
    for (const Case& c : {Case{dir.File("plain"), true}, Case{dir.File("empty"), true},
                          Case{dir.File("readonly"), false}, Case{dir.File("writeonly"), false},
                          Case{dir.File("folder"), false}, Case{dir.File("pipe"), false},
                          Case{dir.File("missing"), false},
                          Case{"", false}})
        EXPECT_EQ(FileOpensReadWrite(c.Name), c.Opens) << c.Name;
}

TEST(Files, OpenErrorsAreDosNumbers)
{
    TempDir dir;
    InputFile file;
    EXPECT_EQ(FileOpenRead(dir.File("missing"), file), DosFileNotFound);
    EXPECT_EQ(FileOpenRead(dir.File("nowhere/missing"), file), DosPathNotFound);
    EXPECT_EQ(FileReadBytes(file, nullptr, 0), DosFileNotOpen);
    EXPECT_EQ(FileClose(file), DosFileNotOpen);
}

TEST(Files, BytesPastTheEndReadAs26)
{
    TempDir dir;
    WriteBytes(dir.File("short"), {1, 2, 3});
    InputFile file;
    ASSERT_EQ(FileOpenRead(dir.File("short"), file), 0);
    uint8_t bytes[5];
    EXPECT_EQ(FileReadBytes(file, bytes, 5), 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{1, 2, 3, 26, 26}));
    EXPECT_EQ(FileReadBytes(file, bytes, 2), 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 2), (std::vector<uint8_t>{26, 26}));
    EXPECT_EQ(FileClose(file), 0);
}

TEST(Files, ReadFailureIsDiskReadError)
{
    InputFile file;
    ASSERT_EQ(FileOpenRead("/proc/self/mem", file), 0);
    uint8_t byte;
    EXPECT_EQ(FileReadBytes(file, &byte, 1), DosDiskReadError);
    FileClose(file);
}

TEST(ReplaceFileSafely, ReplacesTheContentAndKeepsThePermissions)
{
    TempDir dir;
    std::string name = dir.File("doc.nl");
    WriteBytes(name, OldBytes);
    chmod(name.c_str(), 0640);
    HeadlessStart();
    std::string message;
    ASSERT_TRUE(ReplaceFileSafely(name, NewBytes, message)) << message;
    EXPECT_EQ(ReadBytes(name), NewBytes);
    EXPECT_EQ(ModeOf(name), 0640u);
    EXPECT_TRUE(Strays(dir.Path, {"doc.nl"}).empty());
    // The host hears of the save with exactly the bytes written (a browser offers them for download).
    std::vector<HeadlessSavedFile> saved = HeadlessSavedFiles();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Name, name);
    EXPECT_EQ(saved[0].Bytes, NewBytes);
}

TEST(ReplaceFileSafely, NewFileGetsTheUsualPermissions)
{
    TempDir dir;
    mode_t old = umask(022);
    std::string message;
    bool written = ReplaceFileSafely(dir.File("new.nl"), NewBytes, message);
    umask(old);
    ASSERT_TRUE(written) << message;
    EXPECT_EQ(ReadBytes(dir.File("new.nl")), NewBytes);
    EXPECT_EQ(ModeOf(dir.File("new.nl")), 0644u);
}

TEST(ReplaceFileSafely, ReplacesTheFileALinkPointsTo)
{
    TempDir dir;
    mkdir(dir.File("real").c_str(), 0755);
    mkdir(dir.File("links").c_str(), 0755);
    WriteBytes(dir.File("real/doc.nl"), OldBytes);
    symlink("../real/doc.nl", dir.File("links/doc.nl").c_str());   // relative to the link's directory
    symlink(dir.File("links/doc.nl").c_str(), dir.File("chain.nl").c_str());
    std::string message;
    for (const char* name : {"links/doc.nl", "chain.nl"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ReplaceFileSafely(dir.File(name), NewBytes, message)) << message;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File(name)));
        EXPECT_EQ(ReadBytes(dir.File("real/doc.nl")), NewBytes);
        EXPECT_TRUE(Strays(dir.File("links"), {"doc.nl"}).empty());
        WriteBytes(dir.File("real/doc.nl"), OldBytes);
    }
    EXPECT_TRUE(Strays(dir.File("real"), {"doc.nl"}).empty());
}

TEST(ReplaceFileSafely, FailuresLeaveTheOldFileAsItWas)
{
    TempDir dir;
    mkdir(dir.File("ro").c_str(), 0755);
    WriteBytes(dir.File("ro/doc.nl"), OldBytes);
    chmod(dir.File("ro").c_str(), 0555);   // a read-only directory: the file inside is not replaced
    WriteBytes(dir.File("readonly.nl"), OldBytes);
    chmod(dir.File("readonly.nl").c_str(), 0444);
    WriteBytes(dir.File("writeonly.nl"), OldBytes);
    chmod(dir.File("writeonly.nl").c_str(), 0200);   // loads as empty: its text was never seen
    mkdir(dir.File("folder").c_str(), 0755);
    symlink(dir.File("readonly.nl").c_str(), dir.File("link-to-readonly.nl").c_str());
    struct Case {
        const char* Name;
        std::string Path;
        std::string Kept;   // a file that must keep its old bytes, or empty
    };
    const Case cases[] = {
        {"read-only file", dir.File("readonly.nl"), dir.File("readonly.nl")},
        {"write-only file", dir.File("writeonly.nl"), dir.File("writeonly.nl")},
        {"read-only directory", dir.File("ro/doc.nl"), dir.File("ro/doc.nl")},
        {"link to a read-only file", dir.File("link-to-readonly.nl"), dir.File("readonly.nl")},
        {"missing directory", dir.File("nowhere/doc.nl"), ""},
        {"a directory", dir.File("folder"), ""},
        {"no name", "", ""},
    };
    HeadlessStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string message;
        EXPECT_FALSE(ReplaceFileSafely(c.Path, NewBytes, message));
        EXPECT_TRUE(HeadlessSavedFiles().empty()) << "a failed save was reported as saved";
        EXPECT_FALSE(message.empty());
        if (!c.Kept.empty()) {
            EXPECT_EQ(ReadBytes(c.Kept), OldBytes);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
    EXPECT_EQ(ModeOf(dir.File("readonly.nl")), 0444u);
    EXPECT_EQ(ModeOf(dir.File("writeonly.nl")), 0200u);
    EXPECT_TRUE(Strays(dir.Path, {"ro", "readonly.nl", "writeonly.nl", "folder", "link-to-readonly.nl"}).empty());
    EXPECT_TRUE(Strays(dir.File("ro"), {"doc.nl"}).empty());
}

TEST(ReplaceFileSafely, FullDiskLeavesTheOldFileAsItWas)
{
    TempDir dir;
    std::string name = dir.File("doc.nl");
    WriteBytes(name, OldBytes);
    std::vector<uint8_t> big(64 * 1024, 'x');
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes past 4 KiB fail as on a full disk: EFBIG instead of the signal.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message;
        _exit(ReplaceFileSafely(name, big, message) ? 1 : (message.empty() ? 2 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(name), OldBytes);
    EXPECT_TRUE(Strays(dir.Path, {"doc.nl"}).empty());
}

TEST(ReplaceFileSafely, NamesUpToTheLimitSave)
{
    TempDir dir;
    size_t limit = NameLengthLimit(dir.Path);
    for (size_t length : {limit - 8, limit}) {
        std::string name = dir.File(std::string(length, 'n'));
        WriteBytes(name, OldBytes);
        std::string message;
        ASSERT_TRUE(ReplaceFileSafely(name, NewBytes, message)) << length << ": " << message;
        EXPECT_EQ(ReadBytes(name), NewBytes);
        std::filesystem::remove(name);
    }
    EXPECT_TRUE(Strays(dir.Path, {}).empty());
}

TEST(ReplaceFileSafely, CarriesTheExtendedAttributesOver)
{
    TempDir dir;
    std::string name = dir.File("doc.nl");
    WriteBytes(name, OldBytes);
    const char label[] = "calculator notes";
    if (setxattr(name.c_str(), "user.nledit.test", label, sizeof label, 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.Path << " keeps no user attributes";
    struct stat before;
    stat(name.c_str(), &before);
    std::string message;
    ASSERT_TRUE(ReplaceFileSafely(name, NewBytes, message)) << message;
    struct stat after;
    stat(name.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino);   // a new file took the old one's place
    char value[64] = {};
    ASSERT_EQ(getxattr(name.c_str(), "user.nledit.test", value, sizeof value), static_cast<ssize_t>(sizeof label));
    EXPECT_STREQ(value, label);
}

struct TemporaryNameCase {
    const char* Name;   // readable case name
    size_t BaseLength;  // bytes of the file's name
    size_t NameMax;     // the folder's limit on one name
};

class TemporaryNameTest : public testing::TestWithParam<TemporaryNameCase> {};

TEST_P(TemporaryNameTest, FitsTheLimitAndSaysWhatItIs)
{
    const TemporaryNameCase& c = GetParam();
    std::string base(c.BaseLength, 'b');
    std::string name = TemporaryNameFor(base, c.NameMax);
    EXPECT_LE(name.size(), c.NameMax);
    EXPECT_EQ(name[0], '.');
    EXPECT_NE(name.find("nledit-save"), std::string::npos) << name;
    EXPECT_EQ(name.substr(name.size() - 6), "XXXXXX");
    if (c.BaseLength + 20 <= c.NameMax) {
        EXPECT_EQ(name, "." + base + ".nledit-save-XXXXXX");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, TemporaryNameTest,
    testing::Values(TemporaryNameCase{"short", 6, 255}, TemporaryNameCase{"longest_kept_whole", 235, 255},
                    TemporaryNameCase{"one_byte_too_long_to_keep", 236, 255},
                    TemporaryNameCase{"at_the_limit", 255, 255}, TemporaryNameCase{"small_limit", 40, 30}),
    [](const testing::TestParamInfo<TemporaryNameCase>& test) { return std::string(test.param.Name); });

TEST(CutName, NeverCutsInsideACharacter)
{
    const std::string accented = "ab\xC3\xA9" "c";   // "abéc"
    EXPECT_EQ(CutName(accented, 5), accented);
    EXPECT_EQ(CutName(accented, 4), "ab\xC3\xA9");
    EXPECT_EQ(CutName(accented, 3), "ab");
    EXPECT_EQ(CutName("\xE2\x88\xAB", 2), "");   // ∫ alone
}

TEST(CreateFileSafely, WritesANewFileWithTheModelsPermissions)
{
    TempDir dir;
    WriteBytes(dir.File("doc.nl"), OldBytes);
    chmod(dir.File("doc.nl").c_str(), 0640);
    std::string message;
    ASSERT_EQ(CreateFileSafely(dir.File("doc.nl.save"), NewBytes, dir.File("doc.nl"), message), CreateResult::Created)
        << message;
    EXPECT_EQ(ReadBytes(dir.File("doc.nl.save")), NewBytes);
    EXPECT_EQ(ModeOf(dir.File("doc.nl.save")), 0640u);
    EXPECT_EQ(ReadBytes(dir.File("doc.nl")), OldBytes);
    EXPECT_TRUE(Strays(dir.Path, {"doc.nl", "doc.nl.save"}).empty());
}

TEST(CreateFileSafely, NeverWritesOverWhatExists)
{
    TempDir dir;
    WriteBytes(dir.File("file"), OldBytes);
    symlink(dir.File("file").c_str(), dir.File("link").c_str());
    symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str());
    mkdir(dir.File("folder").c_str(), 0755);
    for (const char* name : {"file", "link", "dangling", "folder"}) {
        SCOPED_TRACE(name);
        std::string message;
        EXPECT_EQ(CreateFileSafely(dir.File(name), NewBytes, dir.File("file"), message), CreateResult::NameTaken);
    }
    EXPECT_EQ(ReadBytes(dir.File("file")), OldBytes);
    EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
    EXPECT_TRUE(Strays(dir.Path, {"file", "link", "dangling", "folder"}).empty());
}

TEST(CreateFileSafely, AFailureSaysWhyAndLeavesNothing)
{
    TempDir dir;
    std::string message;
    EXPECT_EQ(CreateFileSafely(dir.File("nowhere/doc.nl.save"), NewBytes, "", message), CreateResult::Failed);
    EXPECT_NE(message.find("nowhere"), std::string::npos) << message;
    EXPECT_EQ(CreateFileSafely("", NewBytes, "", message), CreateResult::Failed);
    EXPECT_TRUE(Strays(dir.Path, {}).empty());
}

}  // namespace
