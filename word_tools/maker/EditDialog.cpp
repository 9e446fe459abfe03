// The dialog in which the word list maker's user enters or changes one word.
#include "word_tools/maker/EditDialog.h"

#include "word_tools/shell/MessageBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Lets the user enter a display text and its reading, and hands both back through the public
// strings. DoModal copies the strings into the two edit boxes and runs the dialog; OK comes back
// through the overridden accept, which stores the boxes' texts only when both are filled. Cancel
// leaves the strings as they were.
CEditDialog::CEditDialog(QWidget* parent)
    : QDialog(parent), kanjiEdit_(new QLineEdit(this)), hiraEdit_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("編集"));
    kanjiEdit_->setObjectName(QStringLiteral("1000"));
    hiraEdit_->setObjectName(QStringLiteral("1001"));
    kanjiEdit_->setMinimumWidth(260);

    auto* kanjiLabel = new QLabel(QStringLiteral("漢字"), this);
    auto* hiraLabel = new QLabel(QStringLiteral("ひらがな"), this);
    kanjiLabel->setBuddy(kanjiEdit_);
    hiraLabel->setBuddy(hiraEdit_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("1"));
    cancel->setObjectName(QStringLiteral("2"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEditDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEditDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(kanjiLabel, 0, 0);
    layout->addWidget(kanjiEdit_, 0, 1);
    layout->addWidget(hiraLabel, 1, 0);
    layout->addWidget(hiraEdit_, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    setSizeGripEnabled(false);
}

// Loads the boxes afresh on each call, so set both strings before it. The results 1 and 2 match
// the object names of the OK and cancel buttons.
int CEditDialog::DoModal() {
    kanjiEdit_->setText(QString::fromStdU16String(m_kanji));
    hiraEdit_->setText(QString::fromStdU16String(m_hira));
    kanjiEdit_->selectAll();
    kanjiEdit_->setFocus();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CEditDialog::accept() {
    const QString kanji = kanjiEdit_->text();
    const QString hira = hiraEdit_->text();
    // Tested before either string is written, so a refused OK changes nothing. With both boxes
    // empty the focus goes to the display text.
    if (kanji.isEmpty() || hira.isEmpty()) {
        ShowMessageBox(kEmptyRefused);
        (kanji.isEmpty() ? kanjiEdit_ : hiraEdit_)->setFocus();
        return;
    }
    m_kanji = kanji.toStdU16String();
    m_hira = hira.toStdU16String();
    QDialog::accept();
}
