// The start-up check that Shift-JIS conversion is available, and the text shown when it is not.
#pragma once

// Shown by every program when its start-up fails before any window exists.
inline constexpr char16_t kStartupFailureText[] = u"起動に失敗しました。";

// Opens the code page 932 converter and builds the Shift-JIS tables that every text-code reader
// and writer uses. Every program calls it first thing at start; false means the converter cannot
// be opened, and the program shows kStartupFailureText and ends. Safe to call more than once and
// from any thread.
bool SetupTextCodes();
