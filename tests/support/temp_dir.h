// A temporary directory for file tests, removed afterwards, with helpers for files and tools.
#pragma once
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir()
    {
        std::random_device random;
        for (int tries = 0; tries < 100 && Path.empty(); tries++) {
            auto path = std::filesystem::temp_directory_path() / ("nledit-files-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(path, error))
                Path = path.generic_string();
        }
    }
    ~TempDir()
    {
        if (Path.empty())
            return;
        // Read-only directories and files made by a test must not stop the clean-up (on Windows
        // a read-only file cannot be removed).
        std::error_code error;
        for (auto& entry : std::filesystem::recursive_directory_iterator(Path, error))
            if (!entry.is_symlink())
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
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
