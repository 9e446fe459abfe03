// A single round against the computer in the game installed into a test's own game folder: its
// files, and its play on a test display with synthetic keys.
#pragma once

#include <filesystem>
#include <string>

class ChildProcess;
class Xdotool;
class XvfbServer;

// The files of a single round against the computer in the game folder `game`: a word list of one
// word, 愛 (あい), so that the keys to type are known; three words win; the computer types 20
// keys a minute, far slower than the test; the player たろう types romaji on a Qwerty keyboard,
// the keyboard chart shown beside the game window. `moreSettings` (lines ending with CR LF) are
// added to the settings.
void WriteRoundFiles(const std::filesystem::path& game, const std::u16string& moreSettings = u"");

// Plays that round in the running game program `quellan` (started with "/single" "/debug" in the
// game folder `game`, its output in `output`): answers the settings sheet, starts the game from
// the title, types "ai" until the game is over, goes back to the title and ends the program with
// Esc. With `screenshots` the steps are shot into the build folder's screenshots folder.
// Fails the test (fatally) when a step does not come; the program has ended when it returns
// without a fatal failure.
void TypeSingleRound(const XvfbServer& display, const Xdotool& xdotool, ChildProcess& quellan,
                     const std::filesystem::path& game, const std::string& output, bool screenshots);
