// The option dialog "オプション": the user's status text, chat colour and password.
#pragma once

#include "lobby/LobbyDialog.h"

#include <string>

class GameProfile;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Controls: the status "1012" (an editable list offering three usual texts, at most 40
// characters), the new password "1002" (hidden, at most 12, enabled only while the check box
// "1019" is on), the colour button "1006" (filled with the colour; a click opens the colour
// dialog, where white stands for black), and "1059", which opens the game profile's own settings
// dialog.
class CConfigDialog final : public CLobbyDialog {
    Q_OBJECT

public:
    static constexpr int kMaxStatusLength = 40;
    static constexpr int kMaxPasswordLength = 12;

    explicit CConfigDialog(QWidget* parent = nullptr);

    std::u16string status;
    std::u16string password;
    bool changePassword = false;
    // The chat colour, 0x00BBGGRR.
    int colour = 0;
    // The selected game profile, or null (the button then does nothing).
    GameProfile* profile = nullptr;

    // The colour dialog's choice as the dialog keeps it: white becomes black.
    static int ChosenColour(int chosen) { return chosen == 0xFFFFFF ? 0 : chosen; }

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void UpdateEnabling();
    void ChooseColour();
    void ShowColour();

    QComboBox* status_;
    QLineEdit* password_;
    QCheckBox* changePassword_;
    QPushButton* colour_;
};
