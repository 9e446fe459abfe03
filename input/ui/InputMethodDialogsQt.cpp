// The input methods' settings dialogs on Qt, as the engine reaches them.
#include "input/ui/InputMethodDialogsQt.h"

#include "input/ui/InputMethodConfigDialog.h"
#include "input/ui/InputMethodConfigDialogNICOLA.h"

// Runs each settings dialog on a local object: the caller's values go in, and they come back only
// when the result is kOk.
int InputMethodDialogsQt::RunLanguageDialog(int& language) {
    CInputMethodConfigDialog dialog;
    dialog.language = language;
    const int result = dialog.DoModal();
    if (result == kOk) {
        language = dialog.language;
    }
    return result;
}

int InputMethodDialogsQt::RunThumbKeyDialog(int& left, int& right) {
    CInputMethodConfigDialogNICOLA dialog;
    dialog.leftThumbKey = left;
    dialog.rightThumbKey = right;
    const int result = dialog.DoModal();
    // The dialog's fields may hold freshly captured codes even after a cancel, so they must not be
    // copied then.
    if (result == kOk) {
        left = dialog.leftThumbKey;
        right = dialog.rightThumbKey;
    }
    return result;
}
