// The room view: every room of the lobby server with its member count; the user's room in red.
#include "lobby/RoomView.h"

#include "common/desktop/CacheText.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/exec_error.h"
#include "lobby/LobbyCommand.h"
#include "lobby/LobbyCommandTarget.h"
#include "lobby/LobbyConfig.h"
#include "lobby/LobbyConnect.h"
#include "lobby/LobbyIcons.h"
#include "lobby/UiText.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

// Shows the server's rooms with their member counts and marks in red those that hold the user. A
// room notice rebuilds the rows from the connection's list, while a member notice only recolours
// the existing ones. The room name in column 0 identifies a row: colouring, the menu and the
// double click pass it to UserIsIn, which asks the connection under its lock. Joining and the
// other commands are left to the command target.
CRoomView::CRoomView(LobbyConnect& connection, LobbyCommandTarget& commands, QWidget* parent)
    : QTreeWidget(parent), connection_(connection), commands_(commands) {
    setObjectName(QStringLiteral("RoomView"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setIconSize(QSize(16, 16));
    setHeaderLabels({ResourceText(129), ResourceText(130)});
    header()->setStretchLastSection(false);
    const LobbyConfig& config = LobbyConfig::GetInstance();
    setColumnWidth(0, config.roomColumn[0]);
    setColumnWidth(1, config.roomColumn[1]);
    sorter_.SetList(this);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { sorter_.Sort(column, true); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { DoubleClicked(); });
}

void CRoomView::OnUpdateRoom() {
    clear();
    const QIcon open(LobbyIcons::Small(LobbyIcons::kRoom));
    const QIcon locked(LobbyIcons::Small(LobbyIcons::kRoomLocked));
    {
        // The inner block releases the lock before ColourRows, which takes it again for each row
        // through UserIsIn.
        NamedLockGuard guard(connection_.GetLock(), __FILE__);
        for (const LobbyRoom& room : connection_.GetRooms()) {
            auto* item = new QTreeWidgetItem(this);
            item->setText(0, QString::fromStdU16String(room.name));
            item->setIcon(0, room.hasPassword ? locked : open);
            // The count is the number of handles the room lists, so a room with three handles
            // shows 3.
            item->setText(1, QString::fromStdU16String(IntToString(static_cast<int>(room.handles.size()))));
        }
    }
    ColourRows();
}

void CRoomView::OnUpdateMember() {
    // Only the colours are refreshed; the rows and their counts wait for the next room notice.
    ColourRows();
}

bool CRoomView::UserIsIn(const std::u16string& name) {
    NamedLockGuard guard(connection_.GetLock(), __FILE__);
    try {
        // The reference points into the connection's data, so the search must finish while the
        // guard is held.
        const LobbyRoom& room = connection_.FindRoom(name);
        return std::find(room.handles.begin(), room.handles.end(), connection_.GetHandle()) !=
               room.handles.end();
    } catch (const exec_error&) {
        return false; // a room the list no longer holds is drawn normally
    }
}

void CRoomView::ColourRows() {
    // Rows outside the user's rooms are given the palette's text colour explicitly, because a
    // member notice keeps the items and a room the user has left would otherwise stay red.
    const QBrush normal = palette().brush(QPalette::Text);
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        const QBrush brush = UserIsIn(item->text(0).toStdU16String()) ? QBrush(QColor(255, 0, 0)) : normal;
        item->setForeground(0, brush);
        item->setForeground(1, brush);
    }
}

std::optional<std::u16string> CRoomView::OnGetSelectRoom() {
    // Selection is single, so the first entry is the only one; nullopt means that no row is
    // selected.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return selected.front()->text(0).toStdU16String();
}

void CRoomView::Copy() {
    const auto name = OnGetSelectRoom();
    if (!name) {
        return;
    }
    CacheText cache;
    cache.SetText(*name);
    auto data = std::make_unique<QMimeData>();
    cache.CacheData(*data);
    // release() hands the data over, as the clipboard becomes its owner.
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void CRoomView::StoreSettings() const {
    LobbyConfig& config = LobbyConfig::GetInstance();
    config.roomColumn[0] = columnWidth(0);
    config.roomColumn[1] = columnWidth(1);
}

void CRoomView::contextMenuEvent(QContextMenuEvent* event) {
    // The row under the pointer is made current first, so that the commands chosen from the menu
    // act on it through the selection.
    if (QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()))) {
        setCurrentItem(item);
    }
    const auto name = OnGetSelectRoom();
    QMenu menu(this);
    const auto add = [&](std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == kCommandCopy) {
                connect(menu.addAction(UiText(u"コピー(&C)", u"&Copy")), &QAction::triggered, this,
                        &CRoomView::Copy);
            } else if (QAction* action = commands_.CommandAction(id)) {
                menu.addAction(action);
            }
        }
    };
    // Three cases: without a selection the general commands appear, a room the user is already in
    // offers only copying, and another room can be inspected, joined or copied.
    if (!name) {
        add({kCommandLogin, kCommandLogout, kCommandCreateRoom, kCommandHide, kCommandOption,
             kCommandCustomize});
    } else if (UserIsIn(*name)) {
        add({kCommandCopy});
    } else {
        add({kCommandMembers, kCommandJoinRoom, kCommandCopy});
    }
    menu.exec(event->globalPos());
}

void CRoomView::DoubleClicked() {
    const auto name = OnGetSelectRoom();
    // A double click on a room the user is already in does nothing, in line with the menu, which
    // offers no join there.
    if (name && !UserIsIn(*name)) {
        commands_.PostCommand(kCommandJoinRoom);
    }
}
