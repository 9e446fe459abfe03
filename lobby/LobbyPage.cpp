// The base of the pages of the lobby's "Customize" sheet, and the sheet itself.
#include "lobby/LobbyPage.h"

#include "lobby/UiText.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Runs several pages as one modal dialog: pages are added first, DoModal loads them all, and OK
// reaches the overridden accept, which asks them in tab order before closing. Cancel goes to
// reject, so no page's OnOK runs.
CLobbySheet::CLobbySheet(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    tabs_ = new QTabWidget(this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(UiText(u"OK", u"OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(UiText(u"キャンセル", u"Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

void CLobbySheet::AddPage(CLobbyPage* page) {
    pages_.push_back(page);
    tabs_->addTab(page, page->Title());
}

int CLobbySheet::DoModal() {
    for (CLobbyPage* page : pages_) {
        page->OnInitDialog();
    }
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CLobbySheet::accept() {
    for (CLobbyPage* page : pages_) {
        if (!page->OnOK()) {
            // Pages before this one have already taken their values. The sheet stays open and the
            // next OK asks them all again, so OnOK must bear repeated calls.
            tabs_->setCurrentWidget(page);
            return;
        }
    }
    QDialog::accept();
}
