// The settings dialogs of the game profiles as the profiles see them; the lobby program implements it.
#pragma once

#include <string>
#include <vector>

// The profiles have no windowing code: the lobby program installs an implementation (its Qt
// dialogs) at start-up, and a profile's Customize runs its dialog through it. Without one
// installed, Customize changes nothing. User-interface thread only.
class GameProfileDialogs {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    GameProfileDialogs() = default;
    GameProfileDialogs(const GameProfileDialogs&) = delete;
    GameProfileDialogs& operator=(const GameProfileDialogs&) = delete;
    virtual ~GameProfileDialogs() = default;

    // The typing game's level dialog ("設定 - Quellan", dialog 148), modal. `radioChoice`: 0 shows
    // the level of the best input method, 1 the level of the method named in the list. `names`:
    // the input methods' names offered in the list, in id order. `chosenName`: the list selects
    // the first entry that begins with it, ignoring case, searching from the second entry on and
    // wrapping round. Returns kOk or kCancel; after kOk `radioChoice` and `chosenName` (the text
    // of the list's selection) hold the user's choice, after kCancel they are unchanged.
    virtual int RunQuellanDialog(int& radioChoice, const std::vector<std::u16string>& names,
                                 std::u16string& chosenName) = 0;

    // Installs the process-wide implementation (null removes it); the caller keeps ownership and
    // keeps it alive while installed.
    static void Install(GameProfileDialogs* dialogs);
    static GameProfileDialogs* Get();
};
