// Tests of the platform file layer: opening tests, DOS reads, and safe replacement under failures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "formats/temp_dir.h"
#include "platform/files.h"

namespace {

// Names in the directory other than the ones given: left-over temporary files.
std::vector<std::string> Strays(const std::string& dir, const std::vector<std::string>& known)
{
    std::vector<std::string> strays;
    // The iterator doesn't descend into subdirectories and leaves out "." and "..", so a test has
    // to check each directory on its own.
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
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    // stat follows links, so for a link this is the mode of its target.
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
    // The refusals here rest on permission bits, which bind an ordinary user but not root.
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
    // POSIX open reports ENOENT both for a missing file and for a missing directory on the way to
    // it, while the DOS numbers tell the two apart.
    EXPECT_EQ(FileOpenRead(dir.File("nowhere/missing"), file), DosPathNotFound);
    // Both opens failed, so the file still counts as not open, even for a read of zero bytes.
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
    // Asking for 5 bytes of a 3-byte file is no error: the status is 0 and the last two places are
    // filled with 26.
    EXPECT_EQ(FileReadBytes(file, bytes, 5), 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{1, 2, 3, 26, 26}));
    // This read starts at the end of the file, so it gets nothing but fill and still succeeds.
    EXPECT_EQ(FileReadBytes(file, bytes, 2), 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 2), (std::vector<uint8_t>{26, 26}));
    EXPECT_EQ(FileClose(file), 0);
}

TEST(Files, ReadFailureIsDiskReadError)
{
    InputFile file;
    // Linux lets a process open its own memory, but reading at offset 0 fails because no page is
    // mapped there. That gives a read error after a good open.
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
    // 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement that
    // lost the old mode would show.
    chmod(name.c_str(), 0640);
    std::string message;
    ASSERT_TRUE(ReplaceFileSafely(name, NewBytes, message)) << message;
    EXPECT_EQ(ReadBytes(name), NewBytes);
    EXPECT_EQ(ModeOf(name), 0640u);
    EXPECT_TRUE(Strays(dir.Path, {"doc.nl"}).empty());
}

TEST(ReplaceFileSafely, NewFileGetsTheUsualPermissions)
{
    TempDir dir;
    // The umask belongs to the whole process. It is fixed at 022 so that 0666 becomes 0644, and
    // put back before the ASSERT, which would leave the test on failure.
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
    // This makes two hops: chain.nl leads to links/doc.nl, which leads to real/doc.nl.
    symlink(dir.File("links/doc.nl").c_str(), dir.File("chain.nl").c_str());
    std::string message;
    for (const char* name : {"links/doc.nl", "chain.nl"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ReplaceFileSafely(dir.File(name), NewBytes, message)) << message;
        // Renaming a new file over the link itself would turn it into a plain file and leave the
        // target old. is_symlink looks at the name without following it.
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File(name)));
        EXPECT_EQ(ReadBytes(dir.File("real/doc.nl")), NewBytes);
        EXPECT_TRUE(Strays(dir.File("links"), {"doc.nl"}).empty());
        // The old bytes go back so that the second name can't pass on what the first one wrote.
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
    mkdir(dir.File("folder").c_str(), 0755);
    symlink(dir.File("readonly.nl").c_str(), dir.File("link-to-readonly.nl").c_str());
    struct Case {
        const char* Name;
        std::string Path;
        std::string Kept;   // a file that must keep its old bytes, or empty
    };
    // For the link, the file to keep is its target. The last three cases have no old content to
    // compare, so they check only the refusal and its message.
    const Case cases[] = {
        {"read-only file", dir.File("readonly.nl"), dir.File("readonly.nl")},
        {"read-only directory", dir.File("ro/doc.nl"), dir.File("ro/doc.nl")},
        {"link to a read-only file", dir.File("link-to-readonly.nl"), dir.File("readonly.nl")},
        {"missing directory", dir.File("nowhere/doc.nl"), ""},
        {"a directory", dir.File("folder"), ""},
        {"no name", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string message;
        EXPECT_FALSE(ReplaceFileSafely(c.Path, NewBytes, message));
        EXPECT_FALSE(message.empty());
        if (!c.Kept.empty()) {
            EXPECT_EQ(ReadBytes(c.Kept), OldBytes);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
    EXPECT_EQ(ModeOf(dir.File("readonly.nl")), 0444u);
    // A "nowhere" directory created on the way to the missing path would also count as a stray
    // here.
    EXPECT_TRUE(Strays(dir.Path, {"ro", "readonly.nl", "folder", "link-to-readonly.nl"}).empty());
    EXPECT_TRUE(Strays(dir.File("ro"), {"doc.nl"}).empty());
}

TEST(ReplaceFileSafely, FullDiskLeavesTheOldFileAsItWas)
{
    TempDir dir;
    std::string name = dir.File("doc.nl");
    WriteBytes(name, OldBytes);
    std::vector<uint8_t> big(64 * 1024, 'x');
    // The size limit is set in a child process because it would otherwise hold for the rest of the
    // test run: an ordinary process can't raise a lowered hard limit again.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes past 4 KiB fail as on a full disk: EFBIG instead of the signal.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        // The 65536 bytes can't fit under 4096, so the failure comes after part of the data may
        // already be written.
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message;
        // The exit status carries the result to the parent: 0 for a refusal with a message, 1 for
        // a replacement that went through, 2 for a refusal without a message. _exit runs no
        // destructors, so the child's copy of dir does nothing to the directory the parent checks
        // next.
        _exit(ReplaceFileSafely(name, big, message) ? 1 : (message.empty() ? 2 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so that is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(name), OldBytes);
    EXPECT_TRUE(Strays(dir.Path, {"doc.nl"}).empty());
}

}  // namespace
