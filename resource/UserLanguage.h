// The user's interface language as every program's texts choose it: Japanese or English.
#pragma once

#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Japanese when the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set (and not empty)
// starts with "ja", English otherwise. Read on every call, so the answer follows the environment
// the process runs in. Header-only, so that the message library and the programs' own string
// tables decide the same way without linking anything. Any thread (the environment must not be
// changed meanwhile).
inline bool UserLanguageIsJapanese() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return std::strncmp(value, "ja", 2) == 0;
        }
    }
    return false;
}
