// The keyboard-language setting that the romaji dictionaries read when they are filled.
#pragma once

// Implemented by the settings of the romaji methods beside InputMethodCustom.
class KeyboardLanguage {
public:
    static constexpr int kJapanese = 0;
    static constexpr int kEnglish = 1;

    virtual ~KeyboardLanguage() = default;
    // 0 for the Japanese keyboard layout, 1 for the English one.
    virtual int GetLanguage() const = 0;
};
