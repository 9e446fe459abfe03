// Building blocks of the shell's dialogs: controls named by their ids, radio buttons in a group,
// the "..." browse button and the OK and cancel buttons.
#include "game/shell/DialogControls.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Builds the dialogs' controls under a parent, which owns them, so callers need not delete the
// returned pointers. Object names carry the dialog ids, and a radio button's id in its group is
// the value that DataExchange::Radio loads and saves.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent, const char* id) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    if (id != nullptr) {
        label->setObjectName(QString::fromLatin1(id));
    }
    return label;
}

QRadioButton* NamedRadio(const char* id, const QString& text, QButtonGroup* group, int value,
                         QWidget* parent) {
    auto* button = Named<QRadioButton>(id, parent, text);
    group->addButton(button, value);
    return button;
}

QPushButton* BrowseButton(const char* id, QWidget* parent) {
    auto* button = Named<QPushButton>(id, parent, QStringLiteral("..."));
    button->setFixedWidth(32);
    // Push buttons in a dialog are auto-default and would take over Enter while focused; this
    // leaves Enter to the default button.
    button->setAutoDefault(false);
    return button;
}

void AddOkCancel(QDialog* dialog, QBoxLayout* row) {
    auto* ok = Named<QPushButton>("1", dialog, QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = Named<QPushButton>("2", dialog, QStringLiteral("キャンセル"));
    cancel->setAutoDefault(false);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    // accept and reject are virtual, so a dialog's own override runs on the click.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}
