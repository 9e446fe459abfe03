// The game profile of the typing game Quellan: its names, four players, and the user's level read
// from the game's score file.
#pragma once

#include "lobby/GameProfile.h"

#include <atomic>
#include <istream>
#include <map>
#include <string>

// The level text is "Lv " + level + "(" + input method name + ") ", the level being the best
// total point / 10000 among the score file's rows of the official word lists, of all input
// methods (level type off) or of one (level type on). The two level settings are atomic, so the
// connection's threads may read the level while the user-interface thread customises them.
class GameProfileQuellan final : public GameProfile {
public:
    // The key name, which is also the name of the profile's settings section.
    static constexpr char16_t kKeyName[] = u"Quellan";
    // The product version of the game program built with this lobby (the program file carries no
    // version block of its own).
    static constexpr char16_t kGameVersion[] = u"2, 2, 0, 1";

    // Names the input methods 0 to 4 from the lobby's strings 138 to 142, in the user's language.
    // The game program is looked for in the folder of the running program.
    GameProfileQuellan();
    // The same, looking for the game program in `programFolder` (with its trailing separator).
    explicit GameProfileQuellan(std::u16string programFolder);

    std::u16string GetKeyName() override { return kKeyName; }
    std::u16string GetDisplayName() override { return kKeyName; }
    std::u16string GetProgramName() override { return u"Quellan"; }
    int GetMaxPlayers() override { return 4; }
    // Reads the game's settings ("Quellan" in the current directory: "ScoreName" in "Settings",
    // default "score.qk") and then that score file; see LevelText.
    std::u16string GetLevelText() override;
    // kGameVersion while the game program is present in the program folder, else empty.
    std::u16string GetGameVersion() override;
    // Runs the level dialog through GameProfileDialogs (nothing without one installed).
    void Customize() override;
    // Level texts compare by the number after their first two characters ("Lv"); texts shorter
    // than two characters compare as the base does.
    int CompareLevel(const std::u16string& a, const std::u16string& b) override;
    // Section "Quellan": "LevelType" (switch, off) and "LevelInputMethod" (int, 0).
    void Load(ApplicationConfig& config) override;
    void Save(ApplicationConfig& config) override;

    // The level text of a scrambled score file read from `scoreFile`: empty when the file holds
    // no row, when a row after the header has fewer than 9 fields, or when no row counts. A line
    // that is not Shift-JIS text ends the reading as the end of the file does.
    std::u16string LevelText(std::istream& scoreFile) const;

    // Off: the level of the best input method; on: the level of the level input method.
    bool GetLevelType() const { return levelType_; }
    void SetLevelType(bool on) { levelType_ = on; }
    int GetLevelInputMethod() const { return levelInputMethod_; }
    void SetLevelInputMethod(int id) { levelInputMethod_ = id; }
    // Input method id -> display name, ids 0 to 4.
    const std::map<int, std::u16string>& GetInputMethodNames() const { return inputMethodNames_; }

private:
    // The display name of an input method id; empty for an id without one.
    std::u16string InputMethodName(int id) const;

    const std::u16string programFolder_;
    const std::map<int, std::u16string> inputMethodNames_;
    std::atomic<bool> levelType_{false};
    std::atomic<int> levelInputMethod_{0};
};
