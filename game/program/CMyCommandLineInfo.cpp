// The game's command line: options and their values, read into the process-wide option map.
#include "game/program/CMyCommandLineInfo.h"

// Turns the argument list into option stores in one forward pass, with name_ carrying the pending
// option from one argument to the next. For "-debug" followed by "off" it stores debug = "on" and
// then debug = "off", so the receiver must let a later store replace an earlier one.
void CMyCommandLineInfo::ParseParam(const std::u16string& text, bool isOption, bool last) {
    (void)last;
    if (isOption) {
        store_(text, u"on");
        name_ = text;
        return;
    }
    store_(name_.empty() ? u"file" : name_, text);
    name_.clear();
}

bool CMyCommandLineInfo::IsOption(const std::u16string& argument) {
    if (argument.empty()) {
        return false;
    }
    if (argument[0] == u'-') {
        return true;
    }
    // The search starts behind the leading slash: "/debug" has no second one and is an option,
    // "/home/x" has one and is a value.
    return argument[0] == u'/' && argument.find(u'/', 1) == std::u16string::npos;
}

void CMyCommandLineInfo::ParseCommandLine(const std::vector<std::u16string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::u16string& argument = arguments[i];
        const bool last = i + 1 == arguments.size();
        if (IsOption(argument)) {
            ParseParam(argument.substr(1), true, last);
        } else {
            ParseParam(argument, false, last);
        }
    }
}
