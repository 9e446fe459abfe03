// The lobby's main window: the chat, room and member views in two splitters, the say bar, the
// status bar, and the handling of the connection's notices, chat logs, alerts and chat font.
#pragma once

#include "common/desktop/Sound.h"
#include "lobby/LobbyCommandTarget.h"
#include "lobby/LobbyConnect.h"

#include <QMainWindow>
#include <QRect>

#include <memory>
#include <string>

class CDisplayMemberDialog;
class CLobbyDoc;
class CLobbyView;
class CMemberView;
class CRoomView;
class CSayBar;
class FrameCommands;
class LobbyConfig;
class LobbyDialogsQt;
class LobbyNotifierQt;
class QLabel;
class QSplitter;

// One window for the whole run, owned by the application. It owns the lobby connection, built
// with it; the settings (LobbyConfig) are read when it is built, copied into the connection and
// the window, copied back when the window closes and written when it is destroyed.
//
// The connection's notices arrive queued on the user-interface thread (LobbyNotifierQt) and are
// handled here: chat and system lines go through the chat line path (the daily chat log, then
// every view), list changes to every view and the member list window, alerts to the sound and
// the window's attention request. The commands are FrameCommands'. User-interface thread only.
class CMainFrame final : public QMainWindow, public LobbyCommandTarget {
    Q_OBJECT

public:
    // Builds the frame and its window for `document`, with the lobby connection `connection`
    // (null: the lobby's own, with idle detection through the Rozi library), and reads the
    // settings.
    explicit CMainFrame(CLobbyDoc& document, std::unique_ptr<LobbyConnect> connection = nullptr);
    // Writes the settings and lets the connection go.
    ~CMainFrame() override;

    // Called once by the application after the window was built: opens the log "lobby.log" in the
    // current directory, prepares the connection, installs the idle hooks, runs the Login command
    // (its dialog shows at once), attaches the say bar and applies the chat font and the alert
    // sound.
    void Start();

    // ---- The connection's notices ----

    // The chat line path: appended to the day's chat log when "SaveLog" is on, then shown by every
    // view.
    void AppendChatLine(int colour, const std::u16string& line);
    // A system line: the chat line path when "SystemMessage" is on, nothing otherwise.
    void OnAddSystemString(int colour, const std::u16string& line);
    void OnUpdateMember();
    void OnUpdateRoom();
    // Nothing while hidden; else the alert sound (once, or once per keyword found in the line with
    // "Keyword" on) and the window's attention request when it is not the active window.
    void OnAlert(const std::u16string& line);
    // The server named the user as the host, or as joining `address`: the game starts.
    void OnHost();
    void OnConnect(const std::u16string& address);
    // A message box with an OK button over the window.
    void ShowMessage(const std::u16string& text);

    // ---- Settings applied to the running window ----

    // The chat font of the settings for the say box and, through "ChangeFont", every view.
    void ApplyChatFont();
    // Reads "SoundName" into the alert sound (an empty name or a file that does not open keeps
    // what was loaded).
    void LoadAlertSound();
    // The system beep when "SoundName" is empty, else the loaded alert sound.
    void PlayAlertSound();

    // The window's place and size from the settings when they are usable (x 0 to 2048, y, width
    // and height 0 to 1536), else x 200, y 200, 700 x 500.
    static QRect WindowRect(const LobbyConfig& config);

    // LobbyCommandTarget.
    QAction* CommandAction(int id) override;
    void RunCommand(int id) override;
    void PostCommand(int id) override;

    // ---- Parts, for the commands and the tests ----

    LobbyConnect& Connection() { return *connection_; }
    CLobbyDoc& Document() { return document_; }
    CSayBar& SayBar() { return *sayBar_; }
    CLobbyView& ChatView() { return *chatView_; }
    CRoomView& RoomView() { return *roomView_; }
    CMemberView& MemberView() { return *memberView_; }
    CDisplayMemberDialog& MemberListWindow() { return *memberList_; }
    FrameCommands& Commands() { return *commands_; }
    QLabel& MemberPane() { return *memberPane_; }
    // The frame's keyword list ("Keywords").
    std::vector<std::u16string>& Keywords() { return keywords_; }
    bool IsFlashPending() const { return flashPending_; }
    bool IsHidden() const { return hidden_; }
    void SetHidden(bool hidden) { hidden_ = hidden; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateStatusBar();
    void CreateClient();
    // Copies the window's and the connection's values back into the settings.
    void StoreSettings();

    CLobbyDoc& document_;
    QLabel* memberPane_ = nullptr;
    QLabel* lockPanes_[4] = {};
    QSplitter* outer_ = nullptr;
    QSplitter* inner_ = nullptr;
    CSayBar* sayBar_ = nullptr;
    bool flashPending_ = false;
    std::unique_ptr<LobbyConnect> connection_;
    std::unique_ptr<LobbyNotifierQt> notifier_;
    std::vector<std::u16string> keywords_;
    Sound alertSound_;
    bool hidden_ = false;
    CLobbyView* chatView_ = nullptr;
    CRoomView* roomView_ = nullptr;
    CMemberView* memberView_ = nullptr;
    CDisplayMemberDialog* memberList_ = nullptr;
    std::unique_ptr<LobbyDialogsQt> profileDialogs_;
    std::unique_ptr<FrameCommands> commands_;
    bool closed_ = false;
};
