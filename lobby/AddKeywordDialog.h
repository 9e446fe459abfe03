// The dialog "キーワードの追加" that asks for an alert keyword.
#pragma once

#include "lobby/LobbyDialog.h"

#include <string>

class QLineEdit;

// One text, the keyword ("1021"), at most 12 characters. The caller adds it only after OK and
// only when it is not empty.
class CAddKeywordDialog final : public CLobbyDialog {
    Q_OBJECT

public:
    static constexpr int kMaxKeywordLength = 12;

    explicit CAddKeywordDialog(QWidget* parent = nullptr);

    std::u16string keyword;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    QLineEdit* keyword_;
};
