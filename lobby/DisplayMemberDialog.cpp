// The member list window: the members of one room, or of the whole lobby, with their game
// information.
#include "lobby/DisplayMemberDialog.h"

#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/exec_error.h"
#include "lobby/ComboSearch.h"
#include "lobby/LobbyConfig.h"
#include "lobby/LobbyConnect.h"
#include "lobby/UiText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Shows handles and game information for the room picked in a list, or for all members. The
// constructor only stores the connection; Create builds the widgets and then calls Refresh, which
// rebuilds the room list and calls Fill for the member rows. Until Create has run, the widget
// pointers are null and Refresh, Fill and SetRoomChoice return at once. Rows are copies of the
// connection's data, so they change only when one of these methods runs again.
CDisplayMemberDialog::CDisplayMemberDialog(LobbyConnect& connection, QWidget* parent)
    : QDialog(parent), connection_(connection) {}

void CDisplayMemberDialog::Create() {
    if (created_) {
        return;
    }
    setWindowTitle(UiText(u"接続者", u"Members"));
    setModal(false);
    rooms_ = new QComboBox(this);
    rooms_->setObjectName(QStringLiteral("1038"));
    rooms_->setEditable(false);
    members_ = new QTreeWidget(this);
    members_->setObjectName(QStringLiteral("1042"));
    members_->setRootIsDecorated(false);
    members_->setUniformRowHeights(true);
    members_->setHeaderLabels({ResourceText(135), ResourceText(136)});
    const LobbyConfig& config = LobbyConfig::GetInstance();
    members_->setColumnWidth(0, config.memberColumn[0]);
    members_->setColumnWidth(1, config.memberColumn[2]);
    auto* close = new QPushButton(UiText(u"閉じる", u"Close"), this);
    close->setObjectName(QStringLiteral("1"));
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    // The activated signal comes only from the user's own choice, not from setCurrentIndex. Code
    // that changes the room therefore has to call Fill itself, as Refresh and SetRoomChoice do.
    connect(rooms_, &QComboBox::activated, this, [this] { Fill(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rooms_);
    layout->addWidget(members_, 1);
    layout->addLayout(buttons);
    resize(360, 320);
    // Set before Refresh, since Refresh and Fill do nothing while it is false and the window would
    // open empty.
    created_ = true;
    Refresh();
}

void CDisplayMemberDialog::Refresh() {
    if (!created_) {
        return;
    }
    // Read before the list is cleared, or the choice would be lost. On the first call it is empty,
    // which matches index 0, the entry for all members.
    const QString choice = rooms_->currentText();
    rooms_->clear();
    rooms_->addItem(ResourceText(137));
    for (const LobbyRoom& room : connection_.CopyRooms()) {
        rooms_->addItem(QString::fromStdU16String(room.name));
    }
    const int index = ComboSearch::FindPrefix(*rooms_, choice);
    rooms_->setCurrentIndex(index < 0 ? 0 : index);
    Fill();
}

void CDisplayMemberDialog::Fill() {
    if (!created_) {
        return;
    }
    members_->clear();
    const auto addRow = [this](const LobbyMember& member) {
        auto* item = new QTreeWidgetItem(members_);
        item->setText(0, QString::fromStdU16String(member.handle));
        item->setText(1, QString::fromStdU16String(member.gameInformation));
    };
    // Held to the end of the method: the loops below walk the connection's own members and rooms
    // by reference, not copies of them.
    NamedLockGuard guard(connection_.GetLock(), __FILE__);
    if (rooms_->currentText() == ResourceText(137)) {
        for (const LobbyMember& member : connection_.GetMembers()) {
            addRow(member);
        }
        return;
    }
    try {
        const LobbyRoom& room = connection_.FindRoom(rooms_->currentText().toStdU16String());
        for (const std::u16string& handle : room.handles) {
            // The inner try keeps one missing handle from ending the loop; the outer catch would
            // drop the rest of the room's members.
            try {
                addRow(connection_.FindMember(handle));
            } catch (const exec_error&) {
                // a handle without a member record is skipped
            }
        }
    } catch (const exec_error&) {
        // the room went between the refresh and now: the list stays empty
    }
}

void CDisplayMemberDialog::SetRoomChoice(const std::u16string& name) {
    if (!created_) {
        return;
    }
    // Unlike the search in Refresh this wants the whole name, with its case. A name not in the
    // list leaves the present choice, and the rows are filled again for that.
    const int index = rooms_->findText(QString::fromStdU16String(name));
    if (index >= 0) {
        rooms_->setCurrentIndex(index);
    }
    Fill();
}
