// The login dialog "接続": the lobby server, the handle and the password.
#pragma once

#include "lobby/LobbyDialog.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

// Controls: the server list "1002" (editable, at most 255 characters), the handle "1005" (at most
// 12), the password "1003" (hidden, at most 12), the check box "1019" that sends the password.
// The password field is enabled only while the check box is on, OK ("接続") only while the
// handle is not empty.
class CConnectDialog final : public CLobbyDialog {
    Q_OBJECT

public:
    static constexpr int kMaxServerLength = 255;
    static constexpr int kMaxHandleLength = 12;
    static constexpr int kMaxPasswordLength = 12;

    explicit CConnectDialog(QWidget* parent = nullptr);

    // The server entries of the lookup, in order; set before DoModal.
    std::vector<std::u16string> serverEntries;
    // In: the server chosen last time (selected, or added and selected when no entry begins with
    // it, case ignored). Out after OK: the server text chosen or typed.
    std::u16string chosenServer;
    std::u16string handle;
    std::u16string password;
    bool usePassword = false;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void UpdateEnabling();

    QComboBox* server_;
    QLineEdit* handle_;
    QLineEdit* password_;
    QCheckBox* usePassword_;
};
