// The thumb-key dialog of the NICOLA settings, with its one-key capture.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "NICOLA設定": in the group "親指キー" the codes of the left ("1079") and right ("1080") thumb
// keys in decimal, the buttons "設定(&L)" ("1081") and "設定(&R)" ("1082") that capture a new key
// for that side, "OK" ("1") and "キャンセル" ("2"). The caller sets both codes before DoModal and
// reads them back only when it returns 1.
//
// A capture shows "キーを押してください" in that side's text and takes the next key pressed in
// the program, as a key code from the platform's scan-code table; keys without a code are passed
// over. While it runs, OK and the two setting buttons do nothing. Key presses and releases never
// act on the dialog itself (Enter captured is not OK), except Esc, which cancels it, also during a
// capture. GUI thread only.
class CInputMethodConfigDialogNICOLA final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 157;

    explicit CInputMethodConfigDialogNICOLA(QWidget* parent = nullptr);
    ~CInputMethodConfigDialogNICOLA() override;

    // Shows the dialog modally: 1 for OK, 2 for Cancel, Esc or close.
    int DoModal();

    // Whether a capture waits for its key.
    bool IsCapturing() const { return capture_ != Capture::None; }

    // Key codes, Muhenkan and Henkan by default.
    int leftThumbKey = 123;
    int rightThumbKey = 121;

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Capture { None, Left, Right };

    void StartCapture(Capture side);
    void FinishCapture(int code);
    // Both codes in decimal into the texts.
    void ShowCodes();
    bool IsOurs(QObject* object) const;

    Capture capture_ = Capture::None;
    QLineEdit* leftText_;
    QLineEdit* rightText_;
    QPushButton* leftButton_;
    QPushButton* rightButton_;
    QPushButton* ok_;
};
