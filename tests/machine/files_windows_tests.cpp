// Tests of the Windows file layer: device names and pipes refused, attributes kept, reasons given.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/temp_dir.h"
#include "machine/files.h"

namespace {

const std::vector<uint8_t> OldBytes = {'o', 'l', 'd', 0, 26, 255};
const std::vector<uint8_t> NewBytes = {'n', 'e', 'w'};

std::wstring Wide(const std::string& text)
{
    return std::filesystem::u8path(text).wstring();
}

// Every folder holds the DOS device names: none of them is a document, whatever its extension.
TEST(WindowsFiles, DevicesAndPipesAreNoDocuments)
{
    TempDir dir;
    std::wstring pipeName = L"\\\\.\\pipe\\nledit-test-" + std::to_wstring(GetCurrentProcessId());
    HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 512, 512, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    std::string pipeUtf8(pipeName.begin(), pipeName.end());
    for (const std::string& name :
         {std::string("NUL"), std::string("nul.nl"), std::string("COM1"), std::string("con"), std::string("Aux.txt"),
          std::string("LPT1.doc"), std::string("prn "), dir.File("nul"), dir.File("COM9.nl"), pipeUtf8}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FileOpensReadWrite(name));
        std::string message;
        EXPECT_FALSE(ReplaceFileSafely(name, NewBytes, message));
        EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
    }
    CloseHandle(pipe);
    // Names that only start like a device are ordinary files.
    for (const char* name : {"NULL.nl", "COM10.nl", "console.nl", "LPT.nl"}) {
        std::string message;
        ASSERT_TRUE(ReplaceFileSafely(dir.File(name), NewBytes, message)) << name << ": " << message;
        EXPECT_TRUE(FileOpensReadWrite(dir.File(name))) << name;
    }
}

// The replace keeps what the old file carried besides its bytes.
TEST(WindowsFiles, ReplaceKeepsTheAttributes)
{
    TempDir dir;
    std::string name = dir.File("doc.nl");
    WriteBytes(name, OldBytes);
    ASSERT_TRUE(SetFileAttributesW(Wide(name).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    std::string message;
    ASSERT_TRUE(ReplaceFileSafely(name, NewBytes, message)) << message;
    EXPECT_EQ(ReadBytes(name), NewBytes);
    DWORD attributes = GetFileAttributesW(Wide(name).c_str());
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << attributes;
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_ARCHIVE) << attributes;
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_READONLY) << attributes;
}

// A file held open by another program cannot be replaced: the save says why and keeps it.
TEST(WindowsFiles, AFailedReplaceGivesTheSystemsReason)
{
    TempDir dir;
    std::string name = dir.File("doc.nl");
    WriteBytes(name, OldBytes);
    HANDLE held = CreateFileW(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string message;
    bool written = ReplaceFileSafely(name, NewBytes, message);
    CloseHandle(held);
    EXPECT_FALSE(written);
    EXPECT_EQ(message.rfind("cannot write " + name + ": ", 0), 0u) << message;
    EXPECT_GT(message.size(), ("cannot write " + name + ": ").size() + 3) << message;
    EXPECT_EQ(ReadBytes(name), OldBytes);
    for (auto& entry : std::filesystem::directory_iterator(dir.Path))
        EXPECT_EQ(entry.path().filename(), "doc.nl");
}

}   // namespace
