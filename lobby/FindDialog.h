// The chat view's find dialog: finds the next or previous place of a text in the chat.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

// Modeless, owned by the view it searches. Each "Find Next" selects the next match after the
// view's selection (or the previous one, searching up) and scrolls to it; when there is none a
// message says so. User-interface thread only.
class CFindDialog final : public QDialog {
    Q_OBJECT

public:
    CFindDialog(QTextEdit& view, QWidget* parent);

    // Finds the next match as the dialog is set; false when there is none.
    bool FindNext();

private:
    QTextEdit& view_;
    QLineEdit* text_;
    QCheckBox* matchCase_;
    QRadioButton* up_;
    QPushButton* findNext_;
};
