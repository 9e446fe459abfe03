// The game's process-wide constants object: player colours, command-line options and the version.
#pragma once

#include "common/foundation/Color.h"
#include "common/version/VersionPellum.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One instance per process, made at the first GetInstance and kept to the end of the run. Any
// thread may call GetInstance, read the colours and the options and read or lower the version.
// The options are filled once by the command-line parser at start-up and only read afterwards;
// the map is guarded all the same, so a late reader never sees it half changed.
class PellumConst final {
public:
    // The number of player colours: the roster positions that have a colour of their own.
    static constexpr std::size_t kPlayerColorCount = 5;

    // The process-wide object, created on the first call (effective version 203).
    static PellumConst* GetInstance();

    PellumConst(const PellumConst&) = delete;
    PellumConst& operator=(const PellumConst&) = delete;

    // The colours of the roster positions 1 to 5, in that order (index 0 is position 1).
    const std::vector<Color>& GetPlayerColors() const { return playerColors_; }
    // The colour of roster position `index` + 1; throws std::out_of_range beyond the fifth.
    const Color& GetPlayerColor(std::size_t index) const { return playerColors_.at(index); }

    // Stores or replaces the value of a command-line option. Names are compared exactly.
    void SetOption(const std::u16string& name, const std::u16string& value);
    // A copy of the value of an option; a name never stored reads as the empty text (and is
    // entered into the map with that value).
    std::u16string GetOption(const std::u16string& name);

    // The version in effect: what the key tables are filled for and what messages carry.
    int EffectiveVersion() const { return version_.GetVersion(); }
    VersionPellum& GetVersion() { return version_; }
    const VersionPellum& GetVersion() const { return version_; }

private:
    PellumConst();

    std::vector<Color> playerColors_;
    std::mutex optionsMutex_;
    std::map<std::u16string, std::u16string> options_;
    VersionPellum version_;
};
