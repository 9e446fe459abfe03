// The game installed into a test's own game folder, and its log read back: what the tests that
// start the real game program share.
#pragma once

#include <filesystem>
#include <string>

namespace gamefolder {

// Installs the programs, libraries and game files into `folder` as the install step fills the
// game folder (fails the test through gtest assertions when an install step fails).
void InstallGame(const std::filesystem::path& folder);

// How many times the game's log (UTF-16LE, at `logPath`) holds `text`; 0 when it does not exist.
int LogCount(const std::string& logPath, const std::u16string& text);

inline bool LogHolds(const std::string& logPath, const std::u16string& text) {
    return LogCount(logPath, text) > 0;
}

// For reading the records the program wrote (score file, history), which name input methods by
// id: the settings object registers them, as in the game, for the scope's lifetime.
class RecordSettings {
public:
    RecordSettings();
    ~RecordSettings();
    RecordSettings(const RecordSettings&) = delete;
    RecordSettings& operator=(const RecordSettings&) = delete;
};

} // namespace gamefolder
