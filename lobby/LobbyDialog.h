// The base of the lobby's modal dialogs: members to controls when it opens, controls to members
// on OK, and DoModal's 1 for OK and 2 for Cancel.
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QPushButton;

// A derived dialog builds its controls in its constructor (control ids as object names), moves
// its members into them in OnInitDialog and reads them back in OnOK. User-interface thread only.
class CLobbyDialog : public QDialog {
    Q_OBJECT

public:
    explicit CLobbyDialog(QWidget* parent = nullptr) : QDialog(parent) {}

    // Runs OnInitDialog, then the dialog modally: 1 when OK took the values, 2 on Cancel, Esc or
    // closing the window.
    int DoModal();

    void accept() override;

protected:
    // Members into the controls, and the controls' enabling.
    virtual void OnInitDialog() {}
    // The controls back into the members; false refuses the values and keeps the dialog open.
    virtual bool OnOK() { return true; }

    // The OK ("1") and Cancel ("2") buttons, in a box for the dialog's layout.
    QDialogButtonBox* MakeButtons(const QString& okText, const QString& cancelText);
    QPushButton* OkButton() const { return ok_; }

private:
    QPushButton* ok_ = nullptr;
};
