// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

class TempDir {
public:
    // Makes a new folder under the system's temporary folder; throws std::runtime_error when it
    // cannot.
    TempDir();
    // Removes the folder and everything in it; its own permissions are given back first, for
    // tests that take them away.
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    // The whole content of a file, or an empty string when it cannot be read.
    static std::string ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const std::string& bytes);

private:
    std::filesystem::path path_;
};
