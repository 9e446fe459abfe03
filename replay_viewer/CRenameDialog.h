// The dialog that asks for a replay file's new name.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

// "名前の変更": the new name (edit 1062) and the old one (read-only edit 1061), both at most 255
// characters, with "OK" (1) and "キャンセル" (2). The caller fills both names before DoModal and
// reads the new name after OK. OK keeps the dialog open, with a message, while the new name is
// empty, holds one of / \ & % $ " < >, or names something that already exists in the file's
// folder (other than the file itself): on this system a rename would silently replace it.
// User-interface thread only.
class CRenameDialog final : public QDialog {
    Q_OBJECT

public:
    // `folder`: the file's folder, with its closing separator.
    explicit CRenameDialog(std::u16string folder, QWidget* parent = nullptr);

    // 1 after OK, 2 after Cancel.
    int DoModal();

    std::u16string newName;
    std::u16string oldName;

    static constexpr char16_t kRefusedCharacters[] = u"/\\&%$\"<>";
    static constexpr char16_t kRefusedCharactersText[] = u"ファイル名に /\\&%$\"<> は使えません。";
    static constexpr char16_t kEmptyNameText[] = u"ファイル名を入力してください。";
    // Shown after the quoted name.
    static constexpr char16_t kExistingNameText[] = u"はすでにあります。別の名前を指定してください。";

private:
    void OnOK();

    std::u16string folder_;
    QLineEdit* newEdit_;
    QLineEdit* oldEdit_;
};
