// The game installed into a test's own game folder, and its log read back.
#include "tests/game/program/GameFolder.h"

#include "game/core/PellumConfig.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"

#include <gtest/gtest.h>

#include <chrono>

namespace gamefolder {

// Installs the game with CMake, counts texts in its log and ties the settings object to a scope.
// Both components go into the same folder, one after the other. A failed assertion only returns
// from InstallGame, so callers must check for fatal failures before they use the folder.
void InstallGame(const std::filesystem::path& folder) {
    for (const char* component : {"Unspecified", "assets"}) {
        ChildProcess install({QUELLAN_CMAKE_COMMAND, "--install", QUELLAN_BINARY_DIR, "--prefix",
                              folder.string(), "--component", component},
                             {});
        ASSERT_TRUE(install.Started()) << install.Failure();
        ASSERT_EQ(install.WaitForExit(std::chrono::seconds(120)), 0) << component;
    }
}

int LogCount(const std::string& logPath, const std::u16string& text) {
    std::error_code error;
    // The error code overload does not throw, so a path that cannot be examined also counts as 0.
    if (!std::filesystem::exists(logPath, error)) {
        return 0;
    }
    return Utf16LeCount(TempDir::ReadFile(logPath), text);
}

RecordSettings::RecordSettings() {
    PellumConfig::GetInstance();
}

RecordSettings::~RecordSettings() {
    // Deletes the one shared settings object, so two of these scopes must not overlap.
    PellumConfig::DeleteInstance();
}

} // namespace gamefolder
