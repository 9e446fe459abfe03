// The dialog "部屋の作成": a new room's name, entry message and password.
#pragma once

#include "lobby/LobbyDialog.h"

#include <string>

class QCheckBox;
class QLineEdit;

// Controls: the room name "1005" (at most 20 characters), the entry message "1006" (at most 40),
// the check box "1002" and the password "1035" (hidden, at most 12). OK ("作成") is enabled only
// while the room name is not empty, the password only while the check box is on; the caller uses
// the password only then.
class CRoomCreateDialog final : public CLobbyDialog {
    Q_OBJECT

public:
    static constexpr int kMaxNameLength = 20;
    static constexpr int kMaxMessageLength = 40;
    static constexpr int kMaxPasswordLength = 12;

    explicit CRoomCreateDialog(QWidget* parent = nullptr);

    std::u16string name;
    std::u16string message;
    bool usePassword = false;
    std::u16string password;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void UpdateEnabling();

    QLineEdit* name_;
    QLineEdit* message_;
    QCheckBox* usePassword_;
    QLineEdit* password_;
};
