// The lobby window's commands: the menus, the say bar's buttons and the views' context menus run
// them by id, each under its enable rule.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

class CMainFrame;
class GameLauncher;
class HotKeyX11;
class QAction;
class QMenu;
class QSystemTrayIcon;

// Owned by the frame. Every command has one QAction (object name = its id) that the menus, the
// buttons' enabling and the views' context menus share. The update pass (UpdateAll) recomputes
// every enable rule from the connection's state and the window's, enables the actions and the say
// bar's buttons, and renews the status bar's member count; the frame runs it after every notice
// and four times a second. A command that arrives without a control (Run: a key, a menu item, a
// view's posted command) runs only while its rule allows it. Commands that talk to the server
// show the connection's failures in a message box. User-interface thread only.
class FrameCommands final : public QObject {
    Q_OBJECT

public:
    explicit FrameCommands(CMainFrame& frame);
    ~FrameCommands() override;

    // Builds the menu bar: File, Edit, View, Tool and Help.
    void CreateMenus();
    // The action of a command id; null for an id the lobby does not have.
    QAction* Action(int id) const;
    // The enable rule of a command, computed now.
    bool IsEnabled(int id);
    // Runs the command when its rule allows it; otherwise drops it.
    void Run(int id);
    // The update pass.
    void UpdateAll();

    // ---- Commands ----

    // Logs out when logged in, looks up the lobby servers (a failure is shown and the list is
    // empty), shows the login dialog and, on OK, keeps its values and logs in to the chosen
    // server.
    void Login();
    void Logout();
    // Sends every non-empty line of the say box (lines end at CR LF or LF) as one chat line and
    // shows it in the user's colour; then empties the box. A failure stops at that line, keeps
    // the box's text and is shown.
    void Say();

    // Sends "host" after the user confirmed; the server's answer starts the game.
    void Host();
    // Sends "connect" for the member selected in the member view after the user confirmed.
    void Connect();
    // The room dialogs: leave the current room, then create and join, or join the selected room.
    void CreateRoom();
    void JoinRoom();
    // Shows the member list window, on the room selected in the room view when there is one.
    void Members();
    // Puts the selected member on the ignore list, or takes it off.
    void Ignore();
    // The option dialog: colour, status, password; "change" when logged in.
    void Option();
    // The customize sheet: general, sound, chat window and ignore list pages.
    void Customize();
    // Hide mode: only when logged in and not hidden. The status becomes string 155, "change" is
    // sent, the window hides and the tray icon shows where the desktop has a notification area.
    // Hide mode lasts until Restore: the tray icon's menu item or double-click, or, where there was
    // no notification area at the Hide, the hot key pressed again.
    void Hide();
    // Leaves the tray: the icon goes, the window shows and hide mode ends (the saved status back,
    // "change" when logged in).
    void Restore();
    // The hot key: Restore while the window hides without a tray icon to come back by, else Hide.
    void OnHotKey();

    // The join rule of Connect for the member `handle`: logged in, not playing, the member hosts,
    // is not the user and does not play, and (with a game profile) the host, the members already
    // connecting to it and the user fit into the profile's players.
    bool CanConnectTo(const std::u16string& handle);
    // Grabs the hide key of the settings ("UseBossKey", "BossKey", "BossModifier") anew; true
    // when a key is held.
    bool RegisterHotKey();
    // Whether the desktop has a notification area now (QSystemTrayIcon's answer). Hide is enabled
    // only while a hidden window could be brought back: through the tray icon or the hot key.
    bool HasTray() const { return trayProbe_(); }
    // Replaces the question HasTray asks the desktop, for a test.
    void SetTrayProbe(std::function<bool()> probe) { trayProbe_ = std::move(probe); }
    // Where the game program is taken from (with a closing separator); the lobby's own folder
    // unless changed here. Opens a new notice channel.
    void SetGameFolder(std::u16string folder);
    GameLauncher& Launcher() { return *launcher_; }
    bool IsPlaying() const;

    // ---- Hooks of the frame ----

    // The server named the user as host, or as joining `address`.
    void OnHost();
    void OnConnect(const std::u16string& address);
    // The window closes.
    void OnClosing();

private:
    void AddCommand(int id, std::u16string_view japanese, std::u16string_view english);
    // The edit commands: to the say box while it has the focus, else to the focused view.
    void EditCommand(int id);
    void FocusPreviousPane();
    void About();
    // Asks string `question` with OK and Cancel; true on OK.
    bool Ask(unsigned int question);
    // Sends one command to the server, showing a failure of the program's family.
    template <typename Send> void Talk(Send send);
    // Shows the tray icon when the desktop has a notification area; true when it has.
    bool ShowTray();
    void HideTray();
    // Hide mode's end: the saved status back and "change" sent when logged in.
    void EndHideMode();

    CMainFrame& frame_;
    std::map<int, QAction*> actions_;
    std::unique_ptr<GameLauncher> launcher_;
    std::unique_ptr<HotKeyX11> hotKey_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    std::function<bool()> trayProbe_;
    // The status text in force before hide mode.
    std::u16string savedStatus_;
    // The tray icon was shown at the last Hide: the hot key then hides, and never restores.
    bool trayAtHide_ = false;
};
