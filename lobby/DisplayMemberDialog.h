// The member list window: the members of one room, or of the whole lobby, with their game
// information.
#pragma once

#include <QDialog>

#include <string>

class LobbyConnect;
class QComboBox;
class QTreeWidget;

// Modeless, made by the Members command on first use and hidden (not closed) by its Close button.
// The room list (object name "1038") offers "All" (string 137) and every room; the member list
// ("1042") shows handle and game information. Refreshed by the frame after every member or room
// notice; the room choice stays while that room exists and falls back to "All" when it is gone.
// User-interface thread only.
class CDisplayMemberDialog final : public QDialog {
    Q_OBJECT

public:
    // The connection is not owned and outlives the dialog.
    CDisplayMemberDialog(LobbyConnect& connection, QWidget* parent);

    // Makes the window's contents (first use); IsCreated is true from then on.
    void Create();
    bool IsCreated() const { return created_; }

    // Refills the room list keeping the choice (first entry beginning with it, case ignored, else
    // "All"), then the member list. Does nothing before Create.
    void Refresh();
    // Fills the member list for the room chosen.
    void Fill();
    // Chooses the room `name` (the Members command with a room selected in the room view).
    void SetRoomChoice(const std::u16string& name);

    QComboBox& Rooms() const { return *rooms_; }
    QTreeWidget& Members() const { return *members_; }

private:
    LobbyConnect& connection_;
    bool created_ = false;
    QComboBox* rooms_ = nullptr;
    QTreeWidget* members_ = nullptr;
};
