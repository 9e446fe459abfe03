// The ids of the lobby's commands, shared by the menus, the say bar's buttons and the views.
#pragma once

enum LobbyCommand : int {
    kCommandSay = 1001,
    kCommandHost = 1002,
    kCommandCreateRoom = 1003,
    kCommandJoinRoom = 1004,
    kCommandConnect = 1005,
    kCommandMembers = 1007,
    kCommandIgnore = 1052,
    kCommandOption = 32771,
    kCommandLogin = 32772,
    kCommandLogout = 32773,
    kCommandCustomize = 32774,
    kCommandHide = 32775,
    kCommandRestore = 32779,
    // The standard commands.
    kCommandExit = 57665,
    kCommandAbout = 57664,
    kCommandCopy = 57634,
    kCommandCut = 57635,
    kCommandFind = 57636,
    kCommandPaste = 57637,
    kCommandUndo = 57643,
    kCommandStatusBar = 59393,
};

// The status bar's member count pane.
inline constexpr int kPaneMembers = 200;
