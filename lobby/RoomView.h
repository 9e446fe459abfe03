// The room view: every room of the lobby server with its member count; the user's room in red.
#pragma once

#include "common/desktop/SortColumn.h"
#include "lobby/LobbyDocView.h"

#include <QTreeWidget>

class LobbyCommandTarget;
class LobbyConnect;

// Rebuilt whole on every room notice from the connection's room list (read under its lock), in
// the server's order until a header is clicked (a click sorts by that column, again flipping the
// direction). Each row carries the room icon (141), or the locked one (142) for a room with a
// password. The rooms the user is in are drawn in red. User-interface thread only.
class CRoomView final : public QTreeWidget, public LobbyDocView {
    Q_OBJECT

public:
    // The connection and the command target are not owned and outlive the view.
    CRoomView(LobbyConnect& connection, LobbyCommandTarget& commands, QWidget* parent = nullptr);

    // LobbyDocView: the rebuild, the red of the user's room after member changes, and the
    // selection query.
    void OnUpdateRoom() override;
    void OnUpdateMember() override;
    std::optional<std::u16string> OnGetSelectRoom() override;

    // Puts the selected room's name on the clipboard.
    void Copy();
    // Stores the column widths ("RoomColumn0", "RoomColumn1").
    void StoreSettings() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Whether the user's handle is among the members of the room named `name`.
    bool UserIsIn(const std::u16string& name);
    void ColourRows();
    void DoubleClicked();

    LobbyConnect& connection_;
    LobbyCommandTarget& commands_;
    SortColumn sorter_;
};
