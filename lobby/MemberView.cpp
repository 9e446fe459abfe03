// The member view: the members of the user's current room with their state, game information and
// game version, each row in the member's chat colour.
#include "lobby/MemberView.h"

#include "common/desktop/CacheText.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/exec_error.h"
#include "lobby/ColorRef.h"
#include "lobby/GameProfile.h"
#include "lobby/LobbyCommand.h"
#include "lobby/LobbyCommandTarget.h"
#include "lobby/LobbyConfig.h"
#include "lobby/LobbyConnect.h"
#include "lobby/UiText.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <map>

// Lists the members of the user's current room and turns menu choices and double clicks into
// commands. A member notice empties the tree and rebuilds it from the connection's room and member
// lists, then repeats the current sort. The handle in column 0 is the only link from a row back to
// its member, so copying, the menu and the double click start from OnGetSelectMember, and the
// latter two look the handle up again under the connection's lock. Column widths come from
// LobbyConfig on construction and return to it through StoreSettings.
CMemberView::CMemberView(LobbyConnect& connection, LobbyCommandTarget& commands, QWidget* parent)
    : QTreeWidget(parent), connection_(connection), commands_(commands) {
    setObjectName(QStringLiteral("MemberView"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setHeaderLabels({ResourceText(131), ResourceText(132), ResourceText(133), ResourceText(134)});
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    const LobbyConfig& config = LobbyConfig::GetInstance();
    for (int column = 0; column < 4; ++column) {
        setColumnWidth(column, config.memberColumn[column]);
    }
    sorter_.SetList(this);
    // The game information sorts by the game profile's level order.
    sorter_.SetCompare(2, [this](int rowA, int rowB, const SortColumn::SortParameters& parameters) {
        // Descending order is made by swapping the two arguments, not by negating a result, so
        // rows that compare equal stay equal in both directions.
        const std::u16string a = parameters.list->topLevelItem(rowA)->text(2).toStdU16String();
        const std::u16string b = parameters.list->topLevelItem(rowB)->text(2).toStdU16String();
        // The profile is fetched at every comparison and not captured, so a later sort follows the
        // profile the connection has by then. Without one the column falls back to comparing the
        // text.
        GameProfile* profile = connection_.GetGameProfile();
        if (profile == nullptr) {
            return parameters.ascending ? SortColumn::CompareFoldedText(a, b)
                                        : SortColumn::CompareFoldedText(b, a);
        }
        return parameters.ascending ? profile->CompareLevel(a, b) : profile->CompareLevel(b, a);
    });
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { sorter_.Sort(column, true); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { DoubleClicked(); });
}

std::u16string CMemberView::StatusText(const LobbyMember& member, bool ignored, int connecting) {
    // The order of the tests is the rule: the first state that holds wins. An ignored host shows
    // only the ignore text, and a host who is already playing shows 145 with 146 and no longer the
    // count of players.
    if (ignored) {
        return LoadResourceText(144);
    }
    if (member.playing) {
        return LoadResourceText(145) + u"(" +
               (member.hosting ? LoadResourceText(146) : member.connectedHost) + u")";
    }
    if (member.hosting) {
        // The count passed in leaves out the host, so one is added: nobody connecting shows 1, two
        // connecting show 3.
        return LoadResourceText(146) + u"(" + IntToString(connecting + 1) + LoadResourceText(148) + u")";
    }
    if (member.connecting) {
        return LoadResourceText(147) + u"(" + member.connectedHost + u")";
    }
    return member.status;
}

void CMemberView::OnUpdateMember() {
    // Clearing comes before the room lookup, so that the early return below leaves an empty list
    // and not the rows of the former room. It also drops the selection.
    clear();
    NamedLockGuard guard(connection_.GetLock(), __FILE__);
    const LobbyRoom* room = nullptr;
    // The match is by name, and the pointer refers into the connection's own list, so it may be
    // used only while the guard is held.
    for (const LobbyRoom& candidate : connection_.GetRooms()) {
        if (candidate.name == connection_.GetCurrentRoom()) {
            room = &candidate;
            break;
        }
    }
    if (room == nullptr) {
        return; // outside any room the list stays empty
    }
    for (const LobbyMember& member : connection_.GetMembers()) {
        // Rows follow the order of the member list, not that of the room's handles. A handle in
        // the room without an entry in the member list gets no row.
        if (std::find(room->handles.begin(), room->handles.end(), member.handle) == room->handles.end()) {
            continue;
        }
        // Constructing the item with the tree as parent appends it as a row and gives the tree
        // ownership; the next clear() deletes it.
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, QString::fromStdU16String(member.handle));
        item->setText(1, QString::fromStdU16String(StatusText(member, connection_.IsIgnored(member.handle),
                                                              connection_.CountConnected(member.handle))));
        item->setText(2, QString::fromStdU16String(member.gameInformation));
        item->setText(3, QString::fromStdU16String(member.gameVersion));
        const QColor colour = ColorRef::ToQColor(member.colour);
        for (int column = 0; column < 4; ++column) {
            item->setForeground(column, colour);
        }
    }
    // Passing false repeats the current column and direction, where a header click passes true.
    // The guard is still held here, so the sort runs under the connection's lock.
    sorter_.Sort(sorter_.GetColumn(), false);
}

std::optional<std::u16string> CMemberView::OnGetSelectMember() {
    // Single selection allows at most one entry, so the first is the whole answer; no selection
    // gives nullopt.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return selected.front()->text(0).toStdU16String();
}

void CMemberView::Copy() {
    const auto handle = OnGetSelectMember();
    if (!handle) {
        return;
    }
    CacheText cache;
    cache.SetText(*handle);
    auto data = std::make_unique<QMimeData>();
    cache.CacheData(*data);
    // The clipboard takes ownership of the data, hence the release().
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void CMemberView::StoreSettings() const {
    LobbyConfig& config = LobbyConfig::GetInstance();
    for (int column = 0; column < 4; ++column) {
        config.memberColumn[column] = columnWidth(column);
    }
}

void CMemberView::contextMenuEvent(QContextMenuEvent* event) {
    // itemAt() expects viewport coordinates. A click beside the rows selects nothing here, and the
    // menu then follows whatever selection already exists.
    if (QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()))) {
        setCurrentItem(item);
    }
    const auto handle = OnGetSelectMember();
    // Stays false when the lookup fails, for example because the member left after the last
    // rebuild; the menu then simply lacks the connect command. The guard ends with this block, so
    // the lock is not held while the menu is open.
    bool hosting = false;
    if (handle) {
        NamedLockGuard guard(connection_.GetLock(), __FILE__);
        try {
            hosting = connection_.FindMember(*handle).hosting;
        } catch (const exec_error&) {
        }
    }
    QMenu menu(this);
    const auto add = [&](std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == kCommandCopy) {
                connect(menu.addAction(UiText(u"コピー(&C)", u"&Copy")), &QAction::triggered, this,
                        &CMemberView::Copy);
            } else if (QAction* action = commands_.CommandAction(id)) {
                // The menu shows the target's action without owning it, so the action outlives
                // this menu. An id for which the target returns null is left out.
                menu.addAction(action);
            }
        }
    };
    if (!handle || *handle == connection_.GetHandle()) {
        add({kCommandLogin, kCommandLogout, kCommandHost, kCommandConnect, kCommandHide, kCommandOption,
             kCommandCustomize});
    } else if (hosting) {
        add({kCommandConnect, kCommandCopy, kCommandIgnore});
    } else {
        add({kCommandCopy, kCommandIgnore});
    }
    menu.exec(event->globalPos());
}

void CMemberView::DoubleClicked() {
    const auto handle = OnGetSelectMember();
    if (!handle) {
        return;
    }
    // The user's own row opens the options and needs no member lookup, so this is settled before
    // the lock is taken.
    if (*handle == connection_.GetHandle()) {
        commands_.PostCommand(kCommandOption);
        return;
    }
    // One guard covers both the hosting test and the count below, so they describe the same state
    // of the lists.
    NamedLockGuard guard(connection_.GetLock(), __FILE__);
    try {
        if (!connection_.FindMember(*handle).hosting) {
            return;
        }
    } catch (const exec_error&) {
        return;
    }
    GameProfile* profile = connection_.GetGameProfile();
    // The host takes one place and the joining user needs another. With a maximum of 4, two
    // connected members give 3 < 4 and the command is posted; three give 4 < 4 and nothing
    // happens. Without a profile no limit is applied.
    if (profile == nullptr || connection_.CountConnected(*handle) + 1 < profile->GetMaxPlayers()) {
        commands_.PostCommand(kCommandConnect);
    }
}
