// What the lobby's views ask of the frame that carries the commands.
#pragma once

class QAction;

// The frame's commands by id (the menu and button ids of the lobby). User-interface thread only.
class LobbyCommandTarget {
public:
    LobbyCommandTarget() = default;
    virtual ~LobbyCommandTarget() = default;
    LobbyCommandTarget(const LobbyCommandTarget&) = delete;
    LobbyCommandTarget& operator=(const LobbyCommandTarget&) = delete;

    // The frame's action of the command, for the views' context menus (labels, enabling and the
    // command itself come with it); null for an id the frame does not carry.
    virtual QAction* CommandAction(int id) = 0;
    // Runs the command now, as a command without a control (a key, a menu): only while its
    // enable rule allows it; otherwise it is dropped.
    virtual void RunCommand(int id) = 0;
    // The same later, from the event loop (a command the views post).
    virtual void PostCommand(int id) = 0;
};
