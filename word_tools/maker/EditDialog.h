// The dialog in which the word list maker's user enters or changes one word.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

// Caption "編集": the display text in the edit box "1000" under "漢字", the reading in "1001" under
// "ひらがな", the buttons OK ("1") and "キャンセル" ("2"). OK takes the two texts, but only when
// neither is empty: a word list cannot hold an empty display text or reading (it would end the
// list there when read back), so an empty one is refused with a message and the dialog stays.
// User-interface thread only.
class CEditDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr char16_t kEmptyRefused[] =
        u"漢字とひらがなの両方を入力してください。空のワードはワードファイルに保存できません。";

    explicit CEditDialog(QWidget* parent = nullptr);

    // Shows the dialog with the texts: 1 after OK (the texts then hold what was entered), 2 otherwise.
    int DoModal();

    std::u16string m_kanji;
    std::u16string m_hira;

protected:
    void accept() override;

private:
    QLineEdit* kanjiEdit_;
    QLineEdit* hiraEdit_;
};
