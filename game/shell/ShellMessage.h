// Message boxes of the game shell's dialogs, and the guard that keeps a handler's failure inside
// its dialog.
#pragma once

#include <functional>
#include <string>

class QWidget;

// The caption of the game's message boxes.
inline constexpr char16_t kShellMessageCaption[] = u"Quellan";

// Shows `text` in a modal message box with an OK button over `owner` (may be null). GUI thread.
void ShowShellMessage(QWidget* owner, const std::u16string& text);

// Runs a dialog's event handler. An exception that leaves it (a myexception or a
// std::exception) is logged at level 1 and its text shown over `owner`, so that a failing
// handler never unwinds through the event loop and ends the program; the dialog stays open.
void RunHandler(QWidget* owner, const std::function<void()>& handler);
