// The typing game's level dialog "設定 - Quellan": which input method's level the lobby shows.
#pragma once

#include "lobby/LobbyDialog.h"

#include <string>
#include <vector>

class QComboBox;
class QRadioButton;

// The radio buttons "1055" (the best input method's level) and "1056" (the level of the method
// chosen in the list "1006"). The list always stays usable as the dialog opens; a click on either
// radio button then enables it only for the second. On opening the list offers `names` and
// selects the first entry beginning with `chosenName`, case ignored, searching from the second
// entry on and wrapping round.
class CCustomDialogQuellan final : public CLobbyDialog {
    Q_OBJECT

public:
    explicit CCustomDialogQuellan(QWidget* parent = nullptr);

    // 0 the first radio button, 1 the second.
    int radioChoice = 0;
    std::vector<std::u16string> names;
    // In: the name to select. Out after OK: the list's selection.
    std::u16string chosenName;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void RadioClicked();

    QRadioButton* best_;
    QRadioButton* chosen_;
    QComboBox* list_;
};
