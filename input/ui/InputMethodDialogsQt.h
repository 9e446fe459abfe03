// The input methods' settings dialogs on Qt, as the engine reaches them.
#pragma once

#include "input/InputMethodDialogs.h"

// Runs CInputMethodConfigDialog and CInputMethodConfigDialogNICOLA without an owner window. The
// program installs one instance with InputMethodDialogs::Install at start-up. GUI thread only.
class InputMethodDialogsQt final : public InputMethodDialogs {
public:
    int RunLanguageDialog(int& language) override;
    int RunThumbKeyDialog(int& left, int& right) override;
};
