// The "Ignore List" page of the Customize sheet: the ignore switch and the ignored handles.
#include "lobby/IgnorePage.h"

#include "lobby/AddIgnoreDialog.h"
#include "lobby/UiText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Moves the ignore switch and the handle list between the page's public fields and its controls.
// OnInitDialog fills the controls from the fields, editing changes the controls alone, and OnOK
// copies them back, so leaving without OK keeps the fields as they were. UpdateEnabling follows
// the switch and the selection to decide which controls can be used.
CIgnorePage::CIgnorePage(QWidget* parent) : CLobbyPage(UiText(u"無視リスト", u"Ignore List"), parent) {
    ignore_ = new QCheckBox(UiText(u"無視リストを使う(&I)", u"Use the &ignore list"), this);
    ignore_->setObjectName(QStringLiteral("1052"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1048"));
    list_->setSortingEnabled(true);
    add_ = new QPushButton(UiText(u"追加(&A)...", u"&Add..."), this);
    add_->setObjectName(QStringLiteral("1049"));
    add_->setAutoDefault(false);
    remove_ = new QPushButton(UiText(u"削除(&R)", u"&Remove"), this);
    remove_->setObjectName(QStringLiteral("1050"));
    remove_->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(list_, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ignore_);
    layout->addLayout(row, 1);

    // The clicked signal comes from the user and not from setChecked, so OnInitDialog has to call
    // UpdateEnabling itself.
    connect(ignore_, &QCheckBox::clicked, this, &CIgnorePage::UpdateEnabling);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CIgnorePage::UpdateEnabling);
    connect(add_, &QPushButton::clicked, this, &CIgnorePage::AddHandle);
    connect(remove_, &QPushButton::clicked, this, [this] {
        // Deleting an item also takes it out of its list widget; with no current item this deletes
        // null, which does nothing.
        delete list_->currentItem();
        UpdateEnabling();
    });
}

void CIgnorePage::OnInitDialog() {
    ignore_->setChecked(ignore);
    // Emptied first so that a second initialisation does not double the entries.
    list_->clear();
    for (const std::u16string& handle : handles) {
        list_->addItem(QString::fromStdU16String(handle));
    }
    UpdateEnabling();
}

bool CIgnorePage::OnOK() {
    ignore = ignore_->isChecked();
    handles.clear();
    for (int row = 0; row < list_->count(); ++row) {
        handles.push_back(list_->item(row)->text().toStdU16String());
    }
    return true;
}

void CIgnorePage::UpdateEnabling() {
    const bool on = ignore_->isChecked();
    list_->setEnabled(on);
    add_->setEnabled(on);
    // An item can be current without being selected; both are required, as Remove deletes the
    // current one.
    remove_->setEnabled(on && list_->currentItem() != nullptr && list_->currentItem()->isSelected());
}

void CIgnorePage::AddHandle() {
    CAddIgnoreDialog dialog(this);
    if (dialog.DoModal() == 1 && !dialog.handle.empty()) {
        list_->addItem(QString::fromStdU16String(dialog.handle));
    }
}
