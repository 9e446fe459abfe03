// The lobby window's texts in the user's language.
#pragma once

#include "lobby/LoadResourceText.h"
#include "resource/TextTable.h"

#include <QString>

#include <string_view>

// A label of the lobby's windows and dialogs, Japanese or English as the lobby's string table
// chooses (UserLanguageIsJapanese).
inline QString UiText(std::u16string_view japanese, std::u16string_view english) {
    const std::u16string_view text = UserLanguageIsJapanese() ? japanese : english;
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The lobby's string `number` (LoadResourceText) as a QString.
inline QString ResourceText(unsigned int number) {
    return QString::fromStdU16String(LoadResourceText(number));
}
