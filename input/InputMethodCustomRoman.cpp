// The settings of the romaji methods: the keyboard language.
#include "input/InputMethodCustomRoman.h"

#include "input/InputMethodDialogs.h"

// Edits, stores and describes one language number. The dialog gets a copy, so the field changes
// only after kOk, and an index other than 1 becomes Japanese.
void InputMethodCustomRoman::ShowConfigDialog() {
    InputMethodDialogs* dialogs = InputMethodDialogs::Get();
    if (dialogs == nullptr) {
        return;
    }
    int index = language_;
    if (dialogs->RunLanguageDialog(index) == InputMethodDialogs::kOk) {
        language_ = index == 1 ? kEnglish : kJapanese;
    }
}

void InputMethodCustomRoman::Save(std::uint8_t* buffer, int& length) const {
    buffer[0] = static_cast<std::uint8_t>(language_ & 0xFF);
    length = 1;
}

void InputMethodCustomRoman::Load(const std::uint8_t* buffer, int length) {
    if (length < 1 || buffer == nullptr) {
        language_ = kJapanese;
        return;
    }
    const auto first = static_cast<std::int8_t>(buffer[0]);
    // A byte such as 2, or 0xFF (read as -1), matches neither branch, so an object already set to
    // English stays English.
    if (first == 0) {
        language_ = kJapanese;
    } else if (first == 1) {
        language_ = kEnglish;
    }
}

std::u16string InputMethodCustomRoman::GetDescription() const {
    if (language_ == kJapanese) {
        return u"言語[日本語]";
    }
    if (language_ == kEnglish) {
        return u"言語[英語]";
    }
    // Reachable because SetLanguage stores its argument unchecked.
    return std::u16string();
}
