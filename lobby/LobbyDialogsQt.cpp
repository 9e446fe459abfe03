// The game profiles' settings dialogs on Qt, installed for the profiles by the lobby window.
#include "lobby/LobbyDialogsQt.h"

#include "lobby/CustomDialogQuellan.h"

int LobbyDialogsQt::RunQuellanDialog(int& radioChoice, const std::vector<std::u16string>& names,
                                     std::u16string& chosenName) {
    CCustomDialogQuellan dialog(owner_);
    dialog.radioChoice = radioChoice;
    dialog.names = names;
    dialog.chosenName = chosenName;
    if (dialog.DoModal() != 1) {
        return kCancel;
    }
    radioChoice = dialog.radioChoice;
    chosenName = dialog.chosenName;
    return kOk;
}
