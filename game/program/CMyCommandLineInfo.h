// The game's command line: options and their values, read into the process-wide option map.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Reads the program's arguments in order. An argument beginning with "/" or "-" is an option: its
// name is the rest of the argument, stored with the value "on" and remembered. Any other argument
// is a value: it replaces the "on" of the remembered name, or is stored under "file" when no name
// is remembered; after a value no name is remembered. A later store under a name replaces the
// earlier one; names are compared exactly.
//
// An argument beginning with "/" that holds a further "/" is a value, not an option: it is a full
// path (no option name holds a "/"), so the path of a replay given alone becomes "file".
//
// Main thread, at start-up, before the window system reads its own arguments.
class CMyCommandLineInfo final {
public:
    // Receives each store: the option's name and its value.
    using Store = std::function<void(const std::u16string& name, const std::u16string& value)>;

    explicit CMyCommandLineInfo(Store store) : store_(std::move(store)) {}

    // One argument: `text` without its leading "/" or "-" when `isOption`. `last` is not used.
    void ParseParam(const std::u16string& text, bool isOption, bool last);

    // Every argument of `arguments` (the program's name left out) through ParseParam, telling
    // options from values as above.
    void ParseCommandLine(const std::vector<std::u16string>& arguments);

    // Whether `argument` is an option by the rules above.
    static bool IsOption(const std::u16string& argument);

private:
    Store store_;
    std::u16string name_;
};
