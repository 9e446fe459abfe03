// The member view: the members of the user's current room with their state, game information and
// game version, each row in the member's chat colour.
#pragma once

#include "common/desktop/SortColumn.h"
#include "lobby/LobbyDocView.h"
#include "lobby/LobbyMember.h"

#include <QTreeWidget>

class LobbyCommandTarget;
class LobbyConnect;

// Rebuilt whole on every member notice from the connection's lists (read under its lock): only
// the members whose handles the current room lists, in the member list's order, then sorted again
// by the current column and direction. Columns: handle, status (StatusText), game information
// (sorted by the game profile's level comparison), game version. A header click sorts by that
// column, again flipping the direction. User-interface thread only.
class CMemberView final : public QTreeWidget, public LobbyDocView {
    Q_OBJECT

public:
    // The connection and the command target are not owned and outlive the view.
    CMemberView(LobbyConnect& connection, LobbyCommandTarget& commands, QWidget* parent = nullptr);

    // The status column's text: the ignore text (144) for an ignored member; while playing, 145
    // with "(" 146 ")" for a host or "(" its host ")" for a joiner; a host, 146 with "(" the
    // members connecting to it plus one, 148 ")"; a joiner, 147 "(" its host ")"; otherwise the
    // member's own status text.
    static std::u16string StatusText(const LobbyMember& member, bool ignored, int connecting);

    // LobbyDocView: the rebuild and the selection query.
    void OnUpdateMember() override;
    std::optional<std::u16string> OnGetSelectMember() override;

    // Puts the selected row's handle on the clipboard (the Copy command while the view has the
    // focus).
    void Copy();
    // Stores the column widths ("MemberColumn0" to "MemberColumn3").
    void StoreSettings() const;

    SortColumn& Sorter() { return sorter_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void DoubleClicked();

    LobbyConnect& connection_;
    LobbyCommandTarget& commands_;
    SortColumn sorter_;
};
