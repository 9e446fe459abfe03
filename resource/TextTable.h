// Texts by number in Japanese and English, and the user's interface language that picks one.
#pragma once

#include <cstddef>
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

// One text of a table, in both languages.
struct TextEntry {
    unsigned int number;
    const char16_t* japanese;
    const char16_t* english;
};

// The text of `number` in the user's language, valid as long as the table; null when the table
// has no entry for the number.
template <std::size_t N> const char16_t* FindText(const TextEntry (&table)[N], unsigned int number) {
    for (const TextEntry& entry : table) {
        if (entry.number == number) {
            return UserLanguageIsJapanese() ? entry.japanese : entry.english;
        }
    }
    return nullptr;
}
