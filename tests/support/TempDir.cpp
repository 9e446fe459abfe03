// A temporary folder for one test, removed with everything in it when the test ends.
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Creates a uniquely named folder whose lifetime is that of the object; the static file helpers
// take any path and work in binary, so bytes pass unchanged.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellan-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overloads keep the destructor from throwing; failures are ignored.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempDir::WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
