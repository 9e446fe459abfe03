// The install step puts the pictures, sounds and word list into the game folder under the names the
// game opens, and nothing else of the assets.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/assets/AssetPaths.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

// Runs a program with arguments (no shell) and returns its exit status, or -1 when it did not run.
int RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace

TEST(Install, GameFolderGetsEveryFileUnderItsGameName) {
    TempDir prefix;
    ASSERT_EQ(RunProgram({QUELLAN_CMAKE_COMMAND, "--install", QUELLAN_BINARY_DIR, "--prefix",
                          prefix.Path().string(), "--component", "assets"}),
              0);
    // The names the game opens, relative to its folder ("image\title.png" and so on).
    const std::set<std::string> expected = {
        "image/title.png", "image/back_sky.png", "wav/count.wav", "wav/start.wav",
        "wav/win.wav",     "wav/lose.wav",       "wav/type.wav",  "wav/ok.wav",
        "wav/miss.wav",    "wav/click.wav",      "word/word.txt",
    };
    std::set<std::string> installed;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix.Path())) {
        if (entry.is_regular_file()) {
            installed.insert(std::filesystem::relative(entry.path(), prefix.Path()).generic_string());
        }
    }
    EXPECT_EQ(installed, expected);
    for (const std::string& file : expected) {
        EXPECT_EQ(TempDir::ReadFile(prefix / file), TempDir::ReadFile(AssetPath(file))) << file;
    }
}
