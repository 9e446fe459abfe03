// The lobby window's commands: the menus, the say bar's buttons and the views' context menus run
// them by id, each under its enable rule.
#pragma once

#include <QObject>

#include <map>
#include <string>

class CMainFrame;
class QAction;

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

    // ---- Hooks of the frame ----

    // The server named the user as host, or as joining `address`.
    void OnHost();
    void OnConnect(const std::u16string& address);
    // The window became active.
    void OnActivated();
    // The window closes.
    void OnClosing();

private:
    void AddCommand(int id, std::u16string_view japanese, std::u16string_view english);
    // The edit commands: to the say box while it has the focus, else to the focused view.
    void EditCommand(int id);
    void FocusPreviousPane();
    void About();

    CMainFrame& frame_;
    std::map<int, QAction*> actions_;
};
