// The settings of the romaji methods: the keyboard language, one byte on the wire.
#pragma once

#include "input/InputMethodCustom.h"
#include "input/KeyboardLanguage.h"

// Shared by the Qwerty and Dvorak settings, which behave identically. Language 0 is the Japanese
// keyboard layout (the default), 1 the English one.
class InputMethodCustomRoman : public InputMethodCustom, public KeyboardLanguage {
public:
    bool HasConfig() const override { return true; }
    // The language dialog; after OK the language is 1 if the English button was chosen, else 0.
    void ShowConfigDialog() override;
    int GetSize() const override { return 1; }
    // One byte: the low 8 bits of the language.
    void Save(std::uint8_t* buffer, int& length) const override;
    // Shorter than 1 byte: language 0. Otherwise the first byte, read as signed: 0 gives 0, 1 gives
    // 1, anything else keeps the language. Further bytes are ignored.
    void Load(const std::uint8_t* buffer, int length) override;
    // "言語[日本語]" for 0, "言語[英語]" for 1, "" for any other value.
    std::u16string GetDescription() const override;

    int GetLanguage() const override { return language_; }
    // Stores the value as given.
    void SetLanguage(int language) { language_ = language; }

private:
    int language_ = kJapanese;
};
