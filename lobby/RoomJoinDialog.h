// The dialog "部屋に参加": the room to join and its password.
#pragma once

#include "lobby/LobbyDialog.h"

#include <string>

class QLabel;
class QLineEdit;

// Shows the room's name ("1037") and takes its password ("1035", hidden, at most 12 characters),
// disabled when the room has none.
class CRoomJoinDialog final : public CLobbyDialog {
    Q_OBJECT

public:
    static constexpr int kMaxPasswordLength = 12;

    explicit CRoomJoinDialog(QWidget* parent = nullptr);

    std::u16string name;
    std::u16string password;
    // Set by the caller for a room without a password.
    bool noPassword = false;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    QLabel* name_;
    QLineEdit* password_;
};
