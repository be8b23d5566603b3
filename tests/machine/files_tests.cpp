// Tests of the platform file layer: opening tests, DOS reads, and safe replacement under failures.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#endif

#include <thread>

#include "support/temp_dir.h"
#include "machine/files.h"
#include "machine/host.h"
#include "printable/printable.h"
#include "hosts/host_headless.h"

namespace {

// Names in the directory other than the ones given: left-over temporary files.
std::vector<std::string> Strays(const std::string& dir, const std::vector<std::string>& known)
{
    // Looks at one folder level, in whatever order the system lists it, so callers test for
    // emptiness or count and not for an order. Entries in known that do not exist do no harm.
    std::vector<std::string> strays;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            strays.push_back(name);
    }
    return strays;
}

#ifndef _WIN32
mode_t ModeOf(const std::string& path)
{
    // stat follows symbolic links, so for a link this is the mode of its target. The mask drops
    // the file type and keeps the permission bits with set-id and sticky.
    struct stat st;
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}
#endif

// Takes the write permission away (on Windows: sets the read-only attribute).
void MakeReadOnly(const std::string& path)
{
    using std::filesystem::perms;
    // The remove option takes these bits away and leaves the others as they were: 0644 becomes
    // 0444.
    std::filesystem::permissions(path, perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
}

bool IsReadOnly(const std::string& path)
{
    using std::filesystem::perms;
    return (std::filesystem::status(path).permissions() & perms::owner_write) == perms::none;
}

// A symbolic link, or false when this system lets us make none (Windows without the right to).
bool MakeLink(const std::string& target, const std::string& link)
{
    // The error_code form returns the failure instead of throwing, so callers can skip a case or a
    // test.
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

// 0, 26 and 255 are bytes that text handling tends to lose: the end of a C string, the DOS
// end-of-file mark and a value easily taken for EOF. NewBytes is longer, 11 bytes against 6, so a
// partial replacement would show in a comparison.
const std::vector<uint8_t> OldBytes = {'o', 'l', 'd', 0, 26, 255};
const std::vector<uint8_t> NewBytes = {'n', 'e', 'w', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};

struct PathPartsCase {
    const char* Name;
    const char* Path;
    const char *Folder, *Prefix, *Base;   // PathFolder, PathFolderPrefix and PathBaseName
};

class PathPartsTest : public testing::TestWithParam<PathPartsCase> {};

// A bare name lies in the folder "." but has an empty prefix, so that prefix and base name put
// together give the path unchanged. For /doc.nl folder and prefix are both "/", since cutting the
// slash off would leave no folder.
TEST_P(PathPartsTest, APathIsCutAtItsLastSeparator)
{
    const PathPartsCase& c = GetParam();
    EXPECT_EQ(PathFolder(c.Path), c.Folder);
    EXPECT_EQ(PathFolderPrefix(c.Path), c.Prefix);
    EXPECT_EQ(PathBaseName(c.Path), c.Base);
    EXPECT_EQ(PathFolderPrefix(c.Path) + PathBaseName(c.Path), c.Path) << "the two parts make the path again";
}

// A backslash separates folders on Windows only; elsewhere it is a character of a name.
#ifdef _WIN32
const PathPartsCase BackslashCase{"ABackslashSeparates", "a\\b.nl", "a", "a\\", "b.nl"};
#else
const PathPartsCase BackslashCase{"ABackslashIsANameHere", "a\\b.nl", ".", "", "a\\b.nl"};
#endif

INSTANTIATE_TEST_SUITE_P(Paths, PathPartsTest,
                         testing::Values(PathPartsCase{"BareName", "doc.nl", ".", "", "doc.nl"},
                                         PathPartsCase{"InTheRoot", "/doc.nl", "/", "/", "doc.nl"},
                                         PathPartsCase{"InFolders", "a/b c/d.nl", "a/b c", "a/b c/", "d.nl"},
                                         PathPartsCase{"FolderOnly", "a/b/", "a/b", "a/b/", ""},
                                         PathPartsCase{"Empty", "", ".", "", ""}, BackslashCase),
                         [](const testing::TestParamInfo<PathPartsCase>& test) {
                             return std::string(test.param.Name);
                         });

TEST(Files, OpensReadWriteOnlyForFilesThatCouldBeRewritten)
{
    TempDir dir;
    WriteBytes(dir.File("plain"), OldBytes);
    WriteBytes(dir.File("empty"), {});
    WriteBytes(dir.File("readonly"), OldBytes);
    MakeReadOnly(dir.File("readonly"));
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        std::string Name;
        bool Opens;
    };
    std::vector<Case> cases = {{dir.File("plain"), true},   {dir.File("empty"), true},    {dir.File("readonly"), false},
                               {dir.File("folder"), false}, {dir.File("missing"), false}, {"", false}};
#ifndef _WIN32
    WriteBytes(dir.File("writeonly"), OldBytes);
    chmod(dir.File("writeonly").c_str(), 0200);
    mkfifo(dir.File("pipe").c_str(), 0644);   // would open, and then block the reader
    // /dev/null opens for reading and writing without an error, so the check must look at the kind
    // of file too: a device holds no document to rewrite.
    cases.insert(cases.end(), {{dir.File("writeonly"), false}, {dir.File("pipe"), false}, {"/dev/null", false}});
#endif
    for (const Case& c : cases)
        EXPECT_EQ(FileOpensReadWrite(c.Name), c.Opens) << c.Name;
}

TEST(Files, OpenErrorsAreDosNumbers)
{
    TempDir dir;
    InputFile file;
    EXPECT_EQ(FileOpenRead(dir.File("missing"), file), DosFileNotFound);
    // An absent file in a folder that exists and an absent folder have different DOS numbers.
    EXPECT_EQ(FileOpenRead(dir.File("nowhere/missing"), file), DosPathNotFound);
    // The failed opens left file closed, and reading from it reports that even for zero bytes.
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
    // Five bytes are asked of a file of three. The read still succeeds and the rest is filled with
    // 26, the DOS end-of-file mark, so callers cannot tell the end from the result code.
    EXPECT_EQ(FileReadBytes(file, bytes, 5), 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{1, 2, 3, 26, 26}));
    EXPECT_EQ(FileReadBytes(file, bytes, 2), 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 2), (std::vector<uint8_t>{26, 26}));
    EXPECT_EQ(FileClose(file), 0);
}

TEST(Files, ReadUpToTakesWholeFilesAndStopsAtTheLimit)
{
    // Sizes around the reader's pieces: empty, short, exactly one piece, one byte over, several.
    TempDir dir;
    for (size_t size : {size_t(0), size_t(3), size_t(32768), size_t(32769), size_t(100000)}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> content(size);
        // The i / 251 term keeps the pattern from repeating every 256 bytes. Without it, byte
        // 32768 would be 0 like byte 0, and a piece read twice or out of place could pass; with
        // it, that byte is 130.
        for (size_t i = 0; i < size; ++i)
            content[i] = static_cast<uint8_t>(i * 7 + i / 251);
        WriteBytes(dir.File("data"), content);
        // Below the size the content is cut, at the size it must be whole without a byte lost, one
        // above meets the end of the file before the limit, and 1 MiB is far above.
        for (size_t limit : {size / 2, size, size + 1, size_t(1) << 20}) {
            SCOPED_TRACE(limit);
            InputFile file;
            ASSERT_EQ(FileOpenRead(dir.File("data"), file), 0);
            // Starts with two bytes so that a read which appended instead of replacing would fail.
            std::vector<uint8_t> bytes{9, 9};
            EXPECT_EQ(FileReadUpTo(file, limit, bytes), 0);
            EXPECT_EQ(bytes,
                      std::vector<uint8_t>(content.begin(), content.begin() + std::ptrdiff_t(std::min(size, limit))));
            EXPECT_EQ(FileClose(file), 0);
        }
    }
}

TEST(Files, ReadFailureIsDiskReadError)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a file that opens and then fails to read, as /proc/self/mem on Linux";
#endif
    InputFile file;
    // The process's own memory opens as a file, but no page is mapped at offset 0, so the first
    // read fails.
    ASSERT_EQ(FileOpenRead("/proc/self/mem", file), 0);
    uint8_t byte;
    EXPECT_EQ(FileReadBytes(file, &byte, 1), DosDiskReadError);
    FileClose(file);
}

// The loader's read says of each file what the two opening tests and StampOfFile say, and reads
// what can be read: whole, or up to the limit, with sizes around its pieces, and a file whose
// length the system does not know (a /proc file tells 0). What the vector held before, shorter or
// longer than the file, is gone.
TEST(Files, ReadForLoadingAgreesWithTheOpeningTestsAndTheStampAndReadsUpToTheLimit)
{
    TempDir dir;
    std::vector<uint8_t> big(100000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7 + i / 251);
    WriteBytes(dir.File("plain"), OldBytes);
    WriteBytes(dir.File("empty"), {});
    WriteBytes(dir.File("big"), big);
    WriteBytes(dir.File("readonly"), OldBytes);
    MakeReadOnly(dir.File("readonly"));
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        std::string Name;
        size_t Limit;
        LoadAccess Access;
        std::vector<uint8_t> Bytes;
    };
    // A limit below the size cuts the bytes and leaves the access at ReadWrite: plain has 6 bytes
    // and gives its first 4 under a limit of 4. The limit 32769 ends one byte past 32768.
    std::vector<Case> cases = {
        {dir.File("plain"), 1000, LoadAccess::ReadWrite, OldBytes},
        {dir.File("plain"), 4, LoadAccess::ReadWrite, {OldBytes.begin(), OldBytes.begin() + 4}},
        {dir.File("empty"), 1000, LoadAccess::ReadWrite, {}},
        {dir.File("big"), size_t(1) << 20, LoadAccess::ReadWrite, big},
        {dir.File("big"), 32769, LoadAccess::ReadWrite, {big.begin(), big.begin() + 32769}},
        {dir.File("readonly"), 1000, LoadAccess::ReadOnly, OldBytes},
        {dir.File("folder"), 1000, LoadAccess::None, {}},
        {dir.File("missing"), 1000, LoadAccess::None, {}},
        {"", 1000, LoadAccess::None, {}},
    };
#ifndef _WIN32
    WriteBytes(dir.File("writeonly"), OldBytes);
    chmod(dir.File("writeonly").c_str(), 0200);
    mkfifo(dir.File("pipe").c_str(), 0644);   // would open, and then block the reader
    cases.insert(cases.end(), {{dir.File("writeonly"), 1000, LoadAccess::None, {}},
                               {dir.File("pipe"), 1000, LoadAccess::None, {}},
                               {"/dev/null", 1000, LoadAccess::None, {}}});
#endif
    for (const Case& c : cases)
        for (const size_t held : {size_t(2), big.size() + 1}) {
            SCOPED_TRACE(c.Name + ", limit " + std::to_string(c.Limit) + ", " + std::to_string(held) + " bytes held");
            std::vector<uint8_t> bytes(held, 9);
            LoadAccess access = LoadAccess::ReadWrite;
            FileStamp stamp{true, 9, 9, 9, 9};
            // A file that is refused is no failure: the call returns 0 and tells through access
            // that nothing was loaded.
            EXPECT_EQ(FileReadForLoading(c.Name, c.Limit, bytes, access, stamp), 0);
            EXPECT_EQ(access, c.Access);
            EXPECT_EQ(bytes, c.Bytes);
            EXPECT_TRUE(stamp == StampOfFile(c.Name));
            // A folder or a pipe cannot be loaded, yet its stamp says that something exists under
            // the name.
            EXPECT_EQ(stamp.Exists, c.Name != dir.File("missing") && !c.Name.empty());
            EXPECT_EQ(access == LoadAccess::ReadWrite, FileOpensReadWrite(c.Name));
            EXPECT_EQ(access != LoadAccess::None, FileOpensForReading(c.Name));
        }
#ifndef _WIN32
    std::vector<uint8_t> status;
    LoadAccess access = LoadAccess::None;
    FileStamp stamp;
    // A reader that trusted the reported length would return nothing here; finding VmRSS, a line
    // inside the text, shows that it read on to the data.
    EXPECT_EQ(FileReadForLoading("/proc/self/status", 1 << 20, status, access, stamp), 0);
    EXPECT_EQ(access, LoadAccess::ReadOnly);
    EXPECT_NE(std::string(status.begin(), status.end()).find("VmRSS"), std::string::npos);
    // The process's own memory opens for reading and writing, but reading offset 0 fails.
    EXPECT_EQ(FileReadForLoading("/proc/self/mem", 1000, status, access, stamp), DosDiskReadError);
    // Access is still told after a failed read, so the caller must look at the return value before
    // using the bytes.
    EXPECT_EQ(access, LoadAccess::ReadWrite);
#endif
}

TEST(ReplaceFileSafely, ReplacesTheContentAndKeepsThePermissions)
{
    TempDir dir;
    std::string name = dir.File("doc.nl");
    WriteBytes(name, OldBytes);
#ifndef _WIN32
    // 0640 differs from what a new file gets under a usual umask, so finding it afterwards means
    // that it was carried over.
    chmod(name.c_str(), 0640);
#endif
    HeadlessStart();
    std::string message;
    ASSERT_TRUE(ReplaceFileSafely(name, NewBytes, message)) << message;
    EXPECT_EQ(ReadBytes(name), NewBytes);
#ifndef _WIN32
    EXPECT_EQ(ModeOf(name), 0640u);   // the Windows form: WindowsFiles.ReplaceKeepsTheAttributes
#endif
    EXPECT_TRUE(Strays(dir.Path, {"doc.nl"}).empty());
    // The host hears of the save with exactly the bytes written (a browser offers them for download).
    std::vector<HeadlessSavedFile> saved = HeadlessSavedFiles();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Name, name);
    EXPECT_EQ(saved[0].Bytes, NewBytes);
}

TEST(ReplaceFileSafely, NewFileGetsTheUsualPermissions)
{
#ifdef _WIN32
    GTEST_SKIP() << "permission bits and the umask are POSIX; a new Windows file takes its folder's rights";
#else
    TempDir dir;
    // The umask belongs to the whole process. It is set to a known value, so that 0666 without 022
    // gives 0644, and put back before the first ASSERT, which could leave the function.
    mode_t old = umask(022);
    std::string message;
    bool written = ReplaceFileSafely(dir.File("new.nl"), NewBytes, message);
    umask(old);
    ASSERT_TRUE(written) << message;
    EXPECT_EQ(ReadBytes(dir.File("new.nl")), NewBytes);
    EXPECT_EQ(ModeOf(dir.File("new.nl")), 0644u);
#endif
}

TEST(ReplaceFileSafely, ReplacesTheFileALinkPointsTo)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("real"));
    std::filesystem::create_directory(dir.File("links"));
    WriteBytes(dir.File("real/doc.nl"), OldBytes);
    if (!MakeLink("../real/doc.nl", dir.File("links/doc.nl")))   // relative to the link's directory
        GTEST_SKIP() << "this system lets us make no symbolic links";
    // A link to a link: chain.nl leads to links/doc.nl and from there to real/doc.nl, so the
    // search for the real file must go on past the first step.
    ASSERT_TRUE(MakeLink(dir.File("links/doc.nl"), dir.File("chain.nl")));
    std::string message;
    for (const char* name : {"links/doc.nl", "chain.nl"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ReplaceFileSafely(dir.File(name), NewBytes, message)) << message;
        // Renaming a new file over the link itself would turn it into a plain file and leave the
        // document behind it unchanged; this check and the next catch that.
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File(name)));
        EXPECT_EQ(ReadBytes(dir.File("real/doc.nl")), NewBytes);
        EXPECT_TRUE(Strays(dir.File("links"), {"doc.nl"}).empty());
        // Puts the old bytes back, or the second name would pass without writing anything.
        WriteBytes(dir.File("real/doc.nl"), OldBytes);
    }
    EXPECT_TRUE(Strays(dir.File("real"), {"doc.nl"}).empty());
}

TEST(ReplaceFileSafely, FailuresLeaveTheOldFileAsItWas)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("ro"));
    WriteBytes(dir.File("ro/doc.nl"), OldBytes);
    WriteBytes(dir.File("readonly.nl"), OldBytes);
    MakeReadOnly(dir.File("readonly.nl"));
    WriteBytes(dir.File("writeonly.nl"), OldBytes);
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        const char* Name;
        std::string Path;
        std::string Kept;   // a file that must keep its old bytes, or empty
        std::string Says;   // how the message starts, the same on every system
    };
    std::vector<Case> cases = {
        {"read-only file", dir.File("readonly.nl"), dir.File("readonly.nl"), "the file is read-only: "},
        {"missing directory", dir.File("nowhere/doc.nl"), "", "no such directory: " + dir.File("nowhere")},
        {"a directory", dir.File("folder"), "", "not a regular file: "},
        {"no name", "", "", "no file name"},
    };
    // Through a link, the message and the kept bytes are those of the target, whose read-only
    // state counts and not the link's.
    if (MakeLink(dir.File("readonly.nl"), dir.File("link-to-readonly.nl")))
        cases.push_back({"link to a read-only file", dir.File("link-to-readonly.nl"), dir.File("readonly.nl"),
                         "the file is read-only: "});
#ifndef _WIN32
    // A write-only file loads as empty: its text was never seen. A read-only directory: the file
    // inside is not replaced. (A Windows folder's read-only attribute keeps no file from being made.)
    chmod(dir.File("writeonly.nl").c_str(), 0200);
    chmod(dir.File("ro").c_str(), 0555);
    cases.push_back({"write-only file", dir.File("writeonly.nl"), dir.File("writeonly.nl"),
                     "the file cannot be read, so it is not replaced: "});
    cases.push_back({"read-only directory", dir.File("ro/doc.nl"), dir.File("ro/doc.nl"),
                     "the directory is read-only: " + dir.File("ro")});
#endif
    HeadlessStart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string message;
        EXPECT_FALSE(ReplaceFileSafely(c.Path, NewBytes, message));
        EXPECT_TRUE(HeadlessSavedFiles().empty()) << "a failed save was reported as saved";
        // rfind with position 0 looks at the start alone, so this asks whether the message begins
        // with Says.
        EXPECT_EQ(message.rfind(c.Says, 0), 0u) << message;
        if (!c.Kept.empty()) {
            EXPECT_EQ(ReadBytes(c.Kept), OldBytes);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
    EXPECT_TRUE(IsReadOnly(dir.File("readonly.nl")));
#ifndef _WIN32
    // A refused save must not have loosened the permissions to get its way: 0444 is 0644 without
    // the write bits.
    EXPECT_EQ(ModeOf(dir.File("readonly.nl")), 0444u);
    EXPECT_EQ(ModeOf(dir.File("writeonly.nl")), 0200u);
#endif
    EXPECT_TRUE(Strays(dir.Path, {"ro", "readonly.nl", "writeonly.nl", "folder", "link-to-readonly.nl"}).empty());
    EXPECT_TRUE(Strays(dir.File("ro"), {"doc.nl"}).empty());
}

TEST(ReplaceFileSafely, FullDiskLeavesTheOldFileAsItWas)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a file size limit for one process (fork and setrlimit), which Windows lacks";
#else
    TempDir dir;
    std::string name = dir.File("doc.nl");
    WriteBytes(name, OldBytes);
    std::vector<uint8_t> big(64 * 1024, 'x');
    // An ordinary process cannot raise the lowered size limit again, so it is set in a child and
    // the test program keeps its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes past 4 KiB fail as on a full disk: EFBIG instead of the signal.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message;
        // _exit ends the child at once; returning would let it run on as a second copy of the test
        // program. The code is 0 for the wanted failure with a message, 1 for a save that
        // succeeded and 2 for a failure without a reason.
        _exit(ReplaceFileSafely(name, big, message) ? 1 : (message.empty() ? 2 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(name), OldBytes);
    EXPECT_TRUE(Strays(dir.Path, {"doc.nl"}).empty());
#endif
}

// Names that are not ASCII arrive as UTF-8 and must reach the file system as the same name.
TEST(ReplaceFileSafely, NamesBeyondAsciiAreKept)
{
    TempDir dir;
    // The names hold characters of two bytes and, in the last, of three. Each is saved twice: the
    // first save creates the file, the second replaces it.
    for (const char* name : {"caf\xC3\xA9.nl", "\xCE\xA3\xCF\x80.nl", "\xE2\x88\xAB dx.nl"}) {
        SCOPED_TRACE(name);
        std::string path = dir.File(name), message;
        ASSERT_TRUE(ReplaceFileSafely(path, NewBytes, message)) << message;
        EXPECT_TRUE(FileOpensReadWrite(path));
        // Asks the standard library for the same name, so a name changed in the same way by both
        // the save and FileOpensReadWrite would still be found out.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(path)));
        ASSERT_TRUE(ReplaceFileSafely(path, OldBytes, message)) << message;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes));
        EXPECT_EQ(bytes, OldBytes);
        InputFile file;
        EXPECT_EQ(FileOpenRead(path, file), 0);
    }
    EXPECT_EQ(Strays(dir.Path, {}).size(), 3u);
}

// A backslash is a character of a name outside Windows: such a document saves beside the others
// (its folder is the folder it is in, not the part of its name before the backslash).
TEST(ReplaceFileSafely, ANameWithABackslashSavesWhereItIs)
{
#ifdef _WIN32
    GTEST_SKIP() << "a backslash separates folders on Windows";
#else
    TempDir dir;
    const std::string path = dir.File("a\\b.nl");
    std::string message;
    ASSERT_TRUE(ReplaceFileSafely(path, NewBytes, message)) << message;
    EXPECT_EQ(ReadBytes(path), NewBytes);
    ASSERT_TRUE(ReplaceFileSafely(path, OldBytes, message)) << message;
    EXPECT_EQ(ReadBytes(path), OldBytes);
    // One entry means that both saves hit the same name and that no folder a or temporary file was
    // left.
    EXPECT_EQ(Strays(dir.Path, {}).size(), 1u);
#endif
}

// Only a regular file opens, with its size; anything else is refused at once, never waited on.
TEST(FileOpenRegular, OpensOnlyRegularFiles)
{
    TempDir dir;
    WriteBytes(dir.File("doc.nl"), NewBytes);
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        std::string Name;       // what is opened
        RegularOpen Expected;   // what it is found to be
    };
    // A path that goes through a file, doc.nl/x, counts as missing, like a name that is not there;
    // a folder has a result of its own.
    std::vector<Case> cases = {{dir.File("doc.nl"), RegularOpen::Opened},
                               {dir.File("none.nl"), RegularOpen::Missing},
                               {dir.File("doc.nl/x"), RegularOpen::Missing},
                               {dir.File("folder"), RegularOpen::Folder}};
#ifndef _WIN32
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);   // no writer: opening it plainly would wait
    // A link to a device must be judged by its target: /dev/zero has no end, and a reader would
    // not come to one.
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.nl"));
    cases.push_back({dir.File("pipe"), RegularOpen::NotRegular});
    cases.push_back({dir.File("zero.nl"), RegularOpen::NotRegular});
    cases.push_back({"/dev/null", RegularOpen::NotRegular});
    // A name of 5000 bytes is longer than the system takes. That does not tell whether the file is
    // there, so it is a failure with a reason.
    cases.push_back({dir.File(std::string(5000, 'x')), RegularOpen::Failed});
#else
    cases.push_back({"NUL", RegularOpen::NotRegular});
    cases.push_back({dir.File("COM1.nl"), RegularOpen::NotRegular});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name.substr(0, 100));
        InputFile file;
        uint64_t size = 0;
        std::string reason;
        EXPECT_EQ(FileOpenRegular(c.Name, file, size, reason), c.Expected);
        EXPECT_EQ(file.Handle != nullptr, c.Expected == RegularOpen::Opened);
        EXPECT_EQ(reason.empty(), c.Expected != RegularOpen::Failed) << reason;
        if (c.Expected == RegularOpen::Opened) {
            EXPECT_EQ(size, NewBytes.size());
        }
    }
}

// Two programs saving the same file at once must not take each other's temporary file: each
// save succeeds, and the file holds the whole content of one of them.
TEST(ReplaceFileSafely, SavesOfTheSameFileAtTheSameTimeDoNotCollide)
{
    TempDir dir;
    std::string name = dir.File("doc.nl");
    WriteBytes(name, OldBytes);
    constexpr int Rounds = 40;
    // Each thread writes to its own element, and the results are read after both joins, so no lock
    // is needed.
    int failures[2] = {0, 0};
    std::string reasons[2];
    auto saver = [&](int who, const std::vector<uint8_t>& bytes) {
        for (int i = 0; i < Rounds; i++) {
            std::string message;
            if (!ReplaceFileSafely(name, bytes, message)) {
                failures[who]++;
                reasons[who] = message;
            }
        }
    };
    // Each program has its own host; the shared headless host's record of saves is not for threads.
    const HostInterface* shared = &Host();
    HostInterface quiet = Host();
    quiet.FileSaved = [](const std::string&, const std::vector<uint8_t>&) {};
    // quiet is a local variable: it must outlive both threads, and the shared host is put back
    // once they have ended and before the function returns.
    SetHost(&quiet);
    std::thread first(saver, 0, NewBytes), second(saver, 1, OldBytes);
    first.join();
    second.join();
    SetHost(shared);
    EXPECT_EQ(failures[0], 0) << reasons[0];
    EXPECT_EQ(failures[1], 0) << reasons[1];
    std::vector<uint8_t> bytes = ReadBytes(name);
    // Either saver may come last. A mixture of the two contents, or a shorter one, would mean that
    // the savers had written into the same temporary file.
    EXPECT_TRUE(bytes == NewBytes || bytes == OldBytes);
    EXPECT_EQ(Strays(dir.Path, {"doc.nl"}), std::vector<std::string>{});
}

TEST(ReplaceFileSafely, NamesUpToTheLimitSave)
{
    TempDir dir;
    size_t limit = NameLengthLimit(dir.Path);
    // The full temporary name is 20 bytes longer than the name, so with a limit of 255 these names
    // of 247 and 255 bytes would need 267 and 275; the base has to be cut for the save to work.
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
#ifdef _WIN32
    GTEST_SKIP() << "extended attributes are POSIX; the Windows form is WindowsFiles.ReplaceKeepsTheAttributes";
#else
    TempDir dir;
    std::string name = dir.File("doc.nl");
    WriteBytes(name, OldBytes);
    const char label[] = "calculator notes";
    // The size counts the final zero, 17 bytes, which lets the value be compared as a C string
    // below. A file system without user attributes fails here, and the test has nothing to show.
    if (setxattr(name.c_str(), "user.nledit.test", label, sizeof label, 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.Path << " keeps no user attributes";
    struct stat before;
    stat(name.c_str(), &before);
    std::string message;
    ASSERT_TRUE(ReplaceFileSafely(name, NewBytes, message)) << message;
    struct stat after;
    stat(name.c_str(), &after);
    // With a new inode the attribute cannot have stayed by itself; the save must have copied it.
    EXPECT_NE(before.st_ino, after.st_ino);   // a new file took the old one's place
    char value[64] = {};
    ASSERT_EQ(getxattr(name.c_str(), "user.nledit.test", value, sizeof value), static_cast<ssize_t>(sizeof label));
    EXPECT_STREQ(value, label);
#endif
}

struct TemporaryNameCase {
    const char* Name;    // readable case name
    size_t BaseLength;   // bytes of the file's name
    size_t NameMax;      // the folder's limit on one name
};

class TemporaryNameTest : public testing::TestWithParam<TemporaryNameCase> {};

TEST_P(TemporaryNameTest, FitsTheLimitAndSaysWhatItIs)
{
    const TemporaryNameCase& c = GetParam();
    std::string base(c.BaseLength, 'b');
    std::string name = TemporaryNameFor(base, c.NameMax);
    EXPECT_LE(name.size(), c.NameMax);
    // The leading dot hides the file in plain listings on POSIX systems, and nledit-save tells a
    // user who finds one what it is.
    EXPECT_EQ(name[0], '.');
    EXPECT_NE(name.find("nledit-save"), std::string::npos) << name;
    // The six X at the end are the pattern mkstemp fills in; cutting a long name must not touch
    // them.
    EXPECT_EQ(name.substr(name.size() - 6), "XXXXXX");
    // The additions are 1 + 19 = 20 bytes: 235 + 20 = 255 still fits and the name is kept whole,
    // 236 + 20 = 256 does not and is cut.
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
    // Five bytes: a, b, two for the accented e, and c. The literal is split because c is a hex
    // digit and would join the escape \xA9.
    const std::string accented = "ab\xC3\xA9"
                                 "c";   // "abéc"
    EXPECT_EQ(CutName(accented, 5), accented);
    EXPECT_EQ(CutName(accented, 4), "ab\xC3\xA9");
    // Three bytes would end between C3 and A9, so the cut moves back to 2.
    EXPECT_EQ(CutName(accented, 3), "ab");
    EXPECT_EQ(CutName("\xE2\x88\xAB", 2), "");   // ∫ alone
}

TEST(CreateFileSafely, WritesANewFileWithTheModelsPermissions)
{
    TempDir dir;
    WriteBytes(dir.File("doc.nl"), OldBytes);
#ifndef _WIN32
    chmod(dir.File("doc.nl").c_str(), 0640);
#endif
    std::string message;
    // The third argument is the model: its mode is taken for the new file, its bytes are not.
    ASSERT_EQ(CreateFileSafely(dir.File("doc.nl.save"), NewBytes, dir.File("doc.nl"), message), CreateResult::Created)
        << message;
    EXPECT_EQ(ReadBytes(dir.File("doc.nl.save")), NewBytes);
#ifndef _WIN32
    EXPECT_EQ(ModeOf(dir.File("doc.nl.save")), 0640u);   // a new Windows file takes its folder's rights
#endif
    EXPECT_EQ(ReadBytes(dir.File("doc.nl")), OldBytes);
    EXPECT_TRUE(Strays(dir.Path, {"doc.nl", "doc.nl.save"}).empty());
}

TEST(CreateFileSafely, NeverWritesOverWhatExists)
{
    TempDir dir;
    WriteBytes(dir.File("file"), OldBytes);
    std::filesystem::create_directory(dir.File("folder"));
    std::vector<std::string> names = {"file", "folder"};
    // The dangling link points to nothing, so a test that follows links would take the name as
    // free, and writing through it would create nowhere. The && leaves both out where links cannot
    // be made.
    if (MakeLink(dir.File("file"), dir.File("link")) && MakeLink(dir.File("nowhere"), dir.File("dangling")))
        names.insert(names.end(), {"link", "dangling"});
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string message;
        EXPECT_EQ(CreateFileSafely(dir.File(name), NewBytes, dir.File("file"), message), CreateResult::NameTaken);
    }
    EXPECT_EQ(ReadBytes(dir.File("file")), OldBytes);
    EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
    EXPECT_TRUE(Strays(dir.Path, names).empty());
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

}   // namespace

// A name in a message shows its control characters escaped and, when long, is cut: a terminal
// acts on nothing in it and the rest of the message stays in view.
struct HostileName {
    const char* Name;        // the case
    std::string Component;   // a folder name that does not exist
    bool Utf8 = true;        // the name is valid UTF-8
};

class HostileNameTest : public ::testing::TestWithParam<HostileName> {};

TEST_P(HostileNameTest, ASaveFailureShowsTheNameEscapedAndCut)
{
    TempDir dir;
    const std::string folder = dir.File(GetParam().Component);
    std::string message;
    HeadlessStart();
    EXPECT_FALSE(ReplaceFileSafely(folder + "/doc.nl", NewBytes, message));
    // Checks the whole message byte by byte, the system's part included. char may be signed, so
    // the cast keeps bytes from 0x80 up from counting as less than 0x20.
    for (char c : message)
        EXPECT_FALSE(static_cast<uint8_t>(c) < 0x20 || c == 0x7F) << "a control character in: " << message;
    // With a name of 100000 bytes this holds only if the name is cut. The factor 2 and the 100
    // leave room for escapes and for the words around the name.
    EXPECT_LT(message.size(), 2 * ShownValueLimit + 100) << message;
    // The name as Printable shows it, with what the message says about it around it: a folder
    // that is not there, or (a name longer than the system takes, or one Windows refuses) a path
    // that cannot be looked at, and the system's reason.
    const std::string missing = "no such directory: " + Printable(folder);
    const std::string unreachable = "cannot reach " + Printable(folder + "/doc.nl") + ": ";
#ifdef _WIN32
    if (!GetParam().Utf8)
        return;   // Windows names are UTF-16: the bytes come back as other characters
#endif
    EXPECT_TRUE(message == missing || message.rfind(unreachable, 0) == 0) << message;
#ifndef _WIN32
    // 255 bytes is the usual limit on one name: 250 n still reach the lookup and find no folder,
    // while 100000 x are refused for their length before that.
    if (GetParam().Component.size() <= 255)
        EXPECT_EQ(message, missing);
    else
        EXPECT_EQ(message, unreachable + "File name too long");
#endif
}

// The C1 control is the bytes C2 9B, valid UTF-8 that the loop over the message does not notice;
// the comparison with Printable covers it. 31m stands apart since 3 and 1 would join the escape.
INSTANTIATE_TEST_SUITE_P(Files, HostileNameTest,
                         ::testing::Values(HostileName{"TerminalTitleAndClear", "t\x1b]0;x\x07\x1b[2J"},
                                           HostileName{"Newline", "line\nnextline"},
                                           HostileName{"InvalidUtf8", "a\xFF\xFE\xC3(", false},
                                           HostileName{"C1Control", "c\xC2\x9B"
                                                                    "31m"},
                                           HostileName{"LongButAllowed", std::string(250, 'n')},
                                           HostileName{"Of100000Bytes", std::string(100000, 'x')}),
                         [](const ::testing::TestParamInfo<HostileName>& test) {
                             return std::string(test.param.Name);
                         });

// The folders and names beside the saves (the recovery file's and the emergency copies').
#ifndef _WIN32
struct AbsolutePathCase {
    const char* Label;   // the test's name
    const char* Name;    // the name given
};

class AbsolutePathTest : public testing::TestWithParam<AbsolutePathCase> {};

// The C++ library's own normal form of the name taken from the current folder is the judge.
TEST_P(AbsolutePathTest, IsTheNormalFormOfTheNameFromTheCurrentFolder)
{
    const std::string name = GetParam().Name;
    EXPECT_EQ(AbsolutePath(name), std::filesystem::absolute(std::filesystem::path(name)).lexically_normal().string());
}

// The judge settles the details: a .. at the root stays at the root, so /a/b/../../../c is /c;
// a/b/ keeps its last slash, and a/. and a/b/.. end in one too, as the normal form marks a folder
// that way.
INSTANTIATE_TEST_SUITE_P(
    Names, AbsolutePathTest,
    testing::Values(AbsolutePathCase{"Bare", "doc.nl"}, AbsolutePathCase{"Dot", "./doc.nl"},
                    AbsolutePathCase{"InAndOut", "a/../doc.nl"}, AbsolutePathCase{"DoubleSlashAndDot", "a//b/./c.nl"},
                    AbsolutePathCase{"Up", "../up.nl"}, AbsolutePathCase{"UpUp", "../.."},
                    AbsolutePathCase{"EndsUp", "a/b/.."}, AbsolutePathCase{"EndsInDot", "a/."},
                    AbsolutePathCase{"EndsInSlash", "a/b/"}, AbsolutePathCase{"CurrentFolder", "."},
                    AbsolutePathCase{"Absolute", "/abs/../x.nl"}, AbsolutePathCase{"Root", "/"},
                    AbsolutePathCase{"AboveTheRoot", "/a/b/../../../c"}, AbsolutePathCase{"RootUp", "/.."},
                    AbsolutePathCase{"NotAscii", "d\xC3\xA9j\xC3\xA0.nl"}),
    [](const testing::TestParamInfo<AbsolutePathCase>& test) { return test.param.Label; });
#endif

TEST(Folders, AnEmptyNameHasNoPath)
{
    EXPECT_EQ(AbsolutePath(""), "");
}

TEST(Folders, MakeFoldersMakesEachFolderTheLastForItsOwnerOnly)
{
    TempDir dir;
    const std::string folder = dir.File("a/b/c");
    // The trailing slash must not count as one more, nameless folder.
    EXPECT_TRUE(MakeFolders(folder + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(MakeFolders(folder));   // there already
#ifndef _WIN32
    // 0700 is asked of the last folder alone; a and a/b are not looked at.
    EXPECT_EQ(ModeOf(folder), 0700u);
#endif
    WriteBytes(dir.File("file"), OldBytes);
    // A file in the way fails the call, whether it is the last part of the path or one in the
    // middle.
    EXPECT_FALSE(MakeFolders(dir.File("file")));
    EXPECT_FALSE(MakeFolders(dir.File("file/below")));
    EXPECT_FALSE(MakeFolders(""));
}

TEST(Folders, NamesInFolderAreThoseWithThePrefixSortedUpToTheLimit)
{
    TempDir dir;
    for (const char* name : {"rec.b", "other", "rec.a", "rec.c", "re"})
        WriteBytes(dir.File(name), OldBytes);
    EXPECT_EQ(NamesInFolder(dir.Path, "rec.", 10), (std::vector<std::string>{"rec.a", "rec.b", "rec.c"}));
    EXPECT_EQ(NamesInFolder(dir.Path, "", 10), (std::vector<std::string>{"other", "re", "rec.a", "rec.b", "rec.c"}));
    // Which two of the three come back is left open; the test asks for two different names in
    // order, the first with the prefix.
    const std::vector<std::string> two = NamesInFolder(dir.Path, "rec.", 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_LT(two[0], two[1]);
    EXPECT_EQ(two[0].rfind("rec.", 0), 0u);
    EXPECT_TRUE(NamesInFolder(dir.File("missing"), "", 10).empty());
    EXPECT_TRUE(NamesInFolder(dir.File("other"), "", 10).empty());
}

TEST(Folders, RemoveFileLeavesNothingUnderTheNameButAFullFolder)
{
    TempDir dir;
    WriteBytes(dir.File("file"), OldBytes);
    EXPECT_TRUE(RemoveFile(dir.File("file")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("file")));
    // The aim is that nothing is left under the name, so an absent file is a success and a caller
    // need not check first.
    EXPECT_TRUE(RemoveFile(dir.File("file")));   // never there, or gone already
    std::filesystem::create_directory(dir.File("empty"));
    EXPECT_TRUE(RemoveFile(dir.File("empty")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("empty")));
    std::filesystem::create_directory(dir.File("full"));
    WriteBytes(dir.File("full/inside"), OldBytes);
    EXPECT_FALSE(RemoveFile(dir.File("full")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("full/inside")));
}

TEST(Folders, MoveAsideTakesTheFirstFreeNameAndKeepsTheBytes)
{
    TempDir dir;
    WriteBytes(dir.File("doc.nl"), OldBytes);
    // An empty file still takes the name, so .old is passed over and the next try is .old.1.
    WriteBytes(dir.File("doc.nl.old"), {});
    std::string aside;
    EXPECT_TRUE(MoveAside(dir.File("doc.nl"), ".old", aside));
    EXPECT_EQ(aside, dir.File("doc.nl.old.1"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("doc.nl")));
    EXPECT_EQ(ReadBytes(aside), OldBytes);
    // With nothing to move the call fails, so callers must check the result before they use aside.
    EXPECT_FALSE(MoveAside(dir.File("missing"), ".old", aside));
}
