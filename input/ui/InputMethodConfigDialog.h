// The keyboard-language dialog of the romaji methods' settings.
#pragma once

#include <QDialog>

class QButtonGroup;

// "設定": the radio buttons "日本語" (object name "1124", index 0) and "英語" ("1125", index 1) in
// the group "言語", and the buttons "OK" ("1") and "キャンセル" ("2"). The caller sets `language`
// before DoModal and reads it back only when DoModal returns 1. GUI thread only.
class CInputMethodConfigDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 200;

    explicit CInputMethodConfigDialog(QWidget* parent = nullptr);

    // Shows the dialog modally with `language` selected (no button for another value): 1 for OK,
    // which stores the selected index in `language` (-1 when none is), 2 for Cancel, Esc or close.
    int DoModal();

    // The index of the selected radio button.
    int language = 0;

public slots:
    void accept() override;

private:
    QButtonGroup* group_;
};
