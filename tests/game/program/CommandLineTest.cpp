// The game's command line as one table: options, values, "/" and "-", bare arguments and paths.
#include "game/program/CMyCommandLineInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Options = std::map<std::u16string, std::u16string>;

// Runs one argument list through CMyCommandLineInfo and returns what it stored, which the table
// below compares with the expected options. The parser reports each name and value through the
// callback, and the map keeps the last value given for a name. A row therefore shows the final
// result, not how many times the callback ran or in what order. The arguments start after the
// program's own name.
Options Parse(const std::vector<std::u16string>& arguments) {
    Options options;
    CMyCommandLineInfo info(
        [&](const std::u16string& name, const std::u16string& value) { options[name] = value; });
    info.ParseCommandLine(arguments);
    return options;
}

// `what` is printed when a row fails, as the rows share one assertion.
struct Case {
    const char* what;
    std::vector<std::u16string> arguments;
    Options expected;
};

// A value goes to the option just before it, and to "file" when no option is waiting. With
// /connect host1 extra.qp, host1 uses up connect and extra.qp becomes the file. A leading slash
// makes an option unless another slash follows later, so /tmp/r.qp is a value, while -a/b stays an
// option. An option with an empty name cannot wait for a value, so in "- x.qp" the x.qp goes to
// "file".
TEST(CommandLine, ArgumentsBecomeOptionsAndValues) {
    const Case cases[] = {
        {"nothing", {}, {}},
        {"single", {u"/single"}, {{u"single", u"on"}}},
        {"a hyphen works like a slash", {u"-single"}, {{u"single", u"on"}}},
        {"host", {u"/host"}, {{u"host", u"on"}}},
        {"connect with an address", {u"/connect", u"192.168.0.5"}, {{u"connect", u"192.168.0.5"}}},
        {"connect without a value stores on", {u"/connect"}, {{u"connect", u"on"}}},
        {"lobby and host as the lobby hosts",
         {u"/lobby", u"4711", u"/host"},
         {{u"lobby", u"4711"}, {u"host", u"on"}}},
        {"lobby and connect as the lobby joins",
         {u"-lobby", u"4711", u"-connect", u"game.example"},
         {{u"lobby", u"4711"}, {u"connect", u"game.example"}}},
        {"debug", {u"/debug"}, {{u"debug", u"on"}}},
        {"debug followed by a value stores the value", {u"/debug", u"yes"}, {{u"debug", u"yes"}}},
        {"a bare argument is the replay file", {u"replay.qp"}, {{u"file", u"replay.qp"}}},
        {"two bare arguments: the second replaces the first", {u"a.qp", u"b.qp"}, {{u"file", u"b.qp"}}},
        {"after a value no name is remembered",
         {u"/connect", u"host1", u"extra.qp"},
         {{u"connect", u"host1"}, {u"file", u"extra.qp"}}},
        {"a later store replaces the earlier one",
         {u"/connect", u"a", u"/connect", u"b"},
         {{u"connect", u"b"}}},
        {"single and host together", {u"/single", u"/host"}, {{u"single", u"on"}, {u"host", u"on"}}},
        {"letter case makes another name", {u"/Single"}, {{u"Single", u"on"}}},
        {"a full path is a value, not an option",
         {u"/home/user/replay/game 1.qp"},
         {{u"file", u"/home/user/replay/game 1.qp"}}},
        {"a full path after an option is its value",
         {u"/lobby", u"12", u"/tmp/r.qp"},
         {{u"lobby", u"12"}, {u"file", u"/tmp/r.qp"}}},
        {"a full path after a flag replaces its on", {u"/single", u"/tmp/r.qp"}, {{u"single", u"/tmp/r.qp"}}},
        {"a slash alone is an option with an empty name", {u"/"}, {{u"", u"on"}}},
        {"a hyphen alone likewise, and the value after it goes to file",
         {u"-", u"x.qp"},
         {{u"", u"on"}, {u"file", u"x.qp"}}},
        {"a hyphen keeps slashes in its name", {u"-a/b"}, {{u"a/b", u"on"}}},
        {"unknown names are stored as given",
         {u"/Register", u"/nologo"},
         {{u"Register", u"on"}, {u"nologo", u"on"}}},
        {"an empty argument is a value", {u"/connect", u""}, {{u"connect", u""}}},
    };
    for (const Case& c : cases) {
        // Compares whole maps, so an option stored in addition to the expected ones fails the row
        // as well.
        EXPECT_EQ(Parse(c.arguments), c.expected) << c.what;
    }
}

} // namespace
