// A temporary directory for file tests, removed afterwards, with helpers for files and tools.
#pragma once
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nledit-files-XXXXXX").string();
        Path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir()
    {
        if (Path.empty())
            return;
        // Read-only directories and files made by a test must not stop the clean-up.
        std::error_code error;
        for (auto& entry : std::filesystem::recursive_directory_iterator(Path, error))
            if (entry.is_directory() && !entry.is_symlink())
                chmod(entry.path().c_str(), 0700);
        chmod(Path.c_str(), 0700);
        std::filesystem::remove_all(Path, error);
    }
    std::string File(const std::string& name) const { return Path + "/" + name; }

    std::string Path;   // absolute path of the directory, empty when it could not be made
};

// Runs the current directory in another place for the time of a test.
class ChangeDir {
public:
    explicit ChangeDir(const std::string& path) : Old(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~ChangeDir() { std::filesystem::current_path(Old); }

private:
    std::filesystem::path Old;   // the directory to come back to
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> HexBytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            i++;
            continue;
        }
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}
