// The dialog "無視リストの追加" that asks for a handle to ignore.
#pragma once

#include "lobby/LobbyDialog.h"

#include <string>

class QLineEdit;

// One text, the handle ("1052"), without a length limit. The caller adds it only after OK and
// only when it is not empty.
class CAddIgnoreDialog final : public CLobbyDialog {
    Q_OBJECT

public:
    explicit CAddIgnoreDialog(QWidget* parent = nullptr);

    std::u16string handle;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    QLineEdit* handle_;
};
