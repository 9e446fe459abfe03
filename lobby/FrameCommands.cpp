// The lobby window's commands: the menus, the say bar's buttons and the views' context menus run
// them by id, each under its enable rule.
#include "lobby/FrameCommands.h"

#include "common/foundation/StringHelper.h"
#include "common/foundation/ui/VersionDialog.h"
#include "common/version/GameFixedValues.h"
#include "lobby/ChatPage.h"
#include "lobby/ConfigDialog.h"
#include "lobby/ConnectDialog.h"
#include "lobby/DisplayMemberDialog.h"
#include "lobby/GameLauncher.h"
#include "lobby/GameProfile.h"
#include "lobby/GameProfileQuellan.h"
#include "lobby/GeneralPage.h"
#include "lobby/HotKeyX11.h"
#include "lobby/IgnorePage.h"
#include "lobby/ListSetting.h"
#include "lobby/LobbyCommand.h"
#include "lobby/LobbyConfig.h"
#include "lobby/LobbyConnect.h"
#include "lobby/LobbyDoc.h"
#include "lobby/LobbyIcons.h"
#include "lobby/LobbyPage.h"
#include "lobby/LobbyView.h"
#include "lobby/MainFrm.h"
#include "lobby/MemberView.h"
#include "lobby/RoomCreateDialog.h"
#include "lobby/RoomJoinDialog.h"
#include "lobby/RoomView.h"
#include "lobby/SayBar.h"
#include "lobby/SoundPage.h"
#include "lobby/UiText.h"
#include "platform/LogWriter.h"
#include "platform/myexception.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include <algorithm>

// Keeps the window's commands as actions under their ids and carries them out. A triggered action
// calls Run, which checks IsEnabled, calls the command's method and then UpdateAll, so actions and
// say bar buttons follow the new state. Requests go through the frame's LobbyConnect, and its
// myexceptions become messages; host and connect are announced to the launcher first, whose later
// notices arrive by OnHost and OnConnect. Hide and Restore share the frame's hidden flag, the
// saved status and the tray icon. The actions have to exist before CreateMenus puts them into
// menus.
FrameCommands::FrameCommands(CMainFrame& frame) : QObject(&frame), frame_(frame) {
    AddCommand(kCommandSay, u"発言(&S)", u"&Say");
    AddCommand(kCommandLogin, u"ログイン(&I)", u"Log&in");
    AddCommand(kCommandLogout, u"ログアウト(&O)", u"Log&out");
    AddCommand(kCommandHost, u"ホスト(&H)", u"&Host");
    AddCommand(kCommandConnect, u"接続(&C)", u"&Connect");
    AddCommand(kCommandCreateRoom, u"部屋作成(&R)", u"Create a &room");
    AddCommand(kCommandJoinRoom, u"部屋参加(&J)", u"&Join the room");
    AddCommand(kCommandMembers, u"メンバ表示(&M)", u"Display &members");
    AddCommand(kCommandIgnore, u"無視(&G)", u"I&gnore");
    AddCommand(kCommandOption, u"オプション(&P)...", u"O&ption...");
    AddCommand(kCommandCustomize, u"カスタマイズ(&U)...", u"C&ustomize...");
    AddCommand(kCommandHide, u"緊急待避(&E)", u"Hid&e");
    AddCommand(kCommandRestore, u"元のサイズに戻す(&R)", u"&Restore");
    AddCommand(kCommandExit, u"終了(&X)", u"E&xit");
    AddCommand(kCommandAbout, u"バージョン情報(&A)...", u"&About lobby...");
    AddCommand(kCommandUndo, u"元に戻す(&U)", u"&Undo");
    AddCommand(kCommandCut, u"切り取り(&T)", u"Cu&t");
    AddCommand(kCommandCopy, u"コピー(&C)", u"&Copy");
    AddCommand(kCommandPaste, u"貼り付け(&P)", u"&Paste");
    AddCommand(kCommandFind, u"検索(&F)...", u"&Find...");
    AddCommand(kCommandStatusBar, u"ステータス バー(&S)", u"&Status Bar");

    Action(kCommandUndo)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    Action(kCommandCut)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    Action(kCommandCopy)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    Action(kCommandPaste)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    Action(kCommandFind)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    Action(kCommandStatusBar)->setCheckable(true);
    Action(kCommandStatusBar)->setChecked(true);
    // Shift+F6 moves the focus to the previous pane.
    auto* previousPane = new QAction(this);
    previousPane->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    connect(previousPane, &QAction::triggered, this, &FrameCommands::FocusPreviousPane);
    // An action's shortcut works only once the action belongs to a widget. This one is in no menu,
    // so it is added to the frame directly.
    frame_.addAction(previousPane);

    // The slash is part of the folder text handed to the launcher. The frame's connection must
    // already be usable here, since the launcher is given it.
    SetGameFolder(QCoreApplication::applicationDirPath().toStdU16String() + u"/");
    // Kept as a function, so the desktop is asked at each call and a tray that appears later can
    // be noticed.
    trayProbe_ = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    // Made last, because its callback leads through Run to the actions and the launcher.
    hotKey_ = std::make_unique<HotKeyX11>([this] { OnHotKey(); });
}

FrameCommands::~FrameCommands() {
    // The tray icon is a child of this object and is deleted only by the QObject base destructor,
    // so the pointer is still valid here.
    HideTray();
}

void FrameCommands::SetGameFolder(std::u16string folder) {
    // The old launcher is destroyed before the new one is built. With the assignment alone both
    // would exist for a moment on the same connection and frame.
    launcher_.reset();
    launcher_ = std::make_unique<GameLauncher>(
        frame_.Connection(), frame_, [this](const std::u16string& text) { frame_.ShowMessage(text); },
        std::move(folder));
}

bool FrameCommands::IsPlaying() const {
    return launcher_->IsPlaying();
}

void FrameCommands::AddCommand(int id, std::u16string_view japanese, std::u16string_view english) {
    auto* action = new QAction(UiText(japanese, english), this);
    action->setObjectName(QString::number(id));
    // The command's prompt (the status bar's text while the item is highlighted) and tool tip.
    const std::u16string prompt = LoadResourceText(static_cast<unsigned int>(id));
    // This is the text that stands for a missing resource; such a command gets no prompt and keeps
    // the tips Qt derives from its label.
    if (prompt != u"Can't find message.") {
        const QStringList parts = QString::fromStdU16String(prompt).split(QChar(u'\n'));
        // The part before the line break is the status text, the part after it the tool tip: "Log
        // in to the server\nLogin" gives "Login" as the tip. Without a break the whole text serves
        // as both.
        action->setStatusTip(parts.value(0));
        action->setToolTip(parts.value(1, parts.value(0)));
    }
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    // Adding the action to the frame makes its shortcut work in the whole window, even for a
    // command that is in no menu.
    frame_.addAction(action);
    actions_[id] = action;
}

void FrameCommands::CreateMenus() {
    QMenuBar* bar = frame_.menuBar();
    QMenu* file = bar->addMenu(UiText(u"ファイル(&F)", u"&File"));
    file->addAction(Action(kCommandExit));
    QMenu* edit = bar->addMenu(UiText(u"編集(&E)", u"&Edit"));
    // A 0 stands for a separator. The casts give the list one element type, which the deduction of
    // the loop's list needs when enumerators and a plain 0 are mixed.
    for (int id : {int(kCommandUndo), 0, int(kCommandCut), int(kCommandCopy), int(kCommandPaste), 0,
                   int(kCommandFind)}) {
        if (id == 0) {
            edit->addSeparator();
        } else {
            edit->addAction(Action(id));
        }
    }
    QMenu* view = bar->addMenu(UiText(u"表示(&V)", u"&View"));
    view->addAction(Action(kCommandStatusBar));
    QMenu* tool = bar->addMenu(UiText(u"ツール(&T)", u"&Tool"));
    for (int id :
         {int(kCommandLogin), int(kCommandLogout), 0, int(kCommandSay), int(kCommandHost),
          int(kCommandConnect), 0, int(kCommandCreateRoom), int(kCommandJoinRoom), int(kCommandMembers), 0,
          int(kCommandOption), int(kCommandCustomize), 0, int(kCommandHide)}) {
        if (id == 0) {
            tool->addSeparator();
        } else if (QAction* action = Action(id)) {
            tool->addAction(action);
        }
    }
    QMenu* help = bar->addMenu(UiText(u"ヘルプ(&H)", u"&Help"));
    help->addAction(Action(kCommandAbout));
}

// Gives null for an id that was not added. IsEnabled relies on that in its default case to refuse
// unknown ids.
QAction* FrameCommands::Action(int id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

// The single place for the enable rules: UpdateAll uses it to grey out actions and buttons, and
// Run uses it again before acting. A new command with a condition needs a case here; without one
// it is enabled as soon as it has been added.
bool FrameCommands::IsEnabled(int id) {
    LobbyConnect& connection = frame_.Connection();
    switch (id) {
    case kCommandSay:
        return connection.IsLoggedIn() && !frame_.SayBar().IsEmpty() && !connection.GetCurrentRoom().empty();
    case kCommandLogin:
        return !connection.IsLoggedIn();
    case kCommandLogout:
    case kCommandCreateRoom:
    case kCommandMembers:
        return connection.IsLoggedIn();
    case kCommandHost:
        return connection.IsLoggedIn() && !IsPlaying();
    case kCommandConnect: {
        const auto selected = frame_.Document().SendGetSelectMember();
        return selected && CanConnectTo(*selected);
    }
    case kCommandJoinRoom: {
        if (!connection.IsLoggedIn()) {
            return false;
        }
        const auto room = frame_.Document().SendGetSelectRoom();
        if (!room) {
            return false;
        }
        // Joining is refused when the user's handle is already listed in the selected room, and
        // also while the user's own member record says hosting, whichever room is selected.
        const std::u16string handle = connection.GetHandle();
        for (const LobbyRoom& known : connection.CopyRooms()) {
            if (known.name == *room &&
                std::find(known.handles.begin(), known.handles.end(), handle) != known.handles.end()) {
                return false;
            }
        }
        for (const LobbyMember& member : connection.CopyMembers()) {
            if (member.handle == handle && member.hosting) {
                return false;
            }
        }
        return true;
    }
    case kCommandHide:
        // A hidden window comes back through the tray icon or the hot key: with neither it never
        // would.
        return hotKey_->IsRegistered() || HasTray();
    default:
        return Action(id) != nullptr;
    }
}

void FrameCommands::Run(int id) {
    // The enabled state of an action dates from the last UpdateAll and may be out of date. Callers
    // such as the tray icon and the hot key come here without an action, so this is the check that
    // counts for them.
    if (!IsEnabled(id)) {
        return;
    }
    switch (id) {
    case kCommandSay:
        Say();
        break;
    case kCommandLogin:
        Login();
        break;
    case kCommandLogout:
        Logout();
        break;
    case kCommandHost:
        Host();
        break;
    case kCommandConnect:
        Connect();
        break;
    case kCommandCreateRoom:
        CreateRoom();
        break;
    case kCommandJoinRoom:
        JoinRoom();
        break;
    case kCommandMembers:
        Members();
        break;
    case kCommandIgnore:
        Ignore();
        break;
    case kCommandOption:
        Option();
        break;
    case kCommandCustomize:
        Customize();
        break;
    case kCommandHide:
        Hide();
        break;
    case kCommandRestore:
        Restore();
        break;
    case kCommandExit:
        frame_.close();
        break;
    case kCommandAbout:
        About();
        break;
    case kCommandUndo:
    case kCommandCut:
    case kCommandCopy:
    case kCommandPaste:
        EditCommand(id);
        break;
    case kCommandFind:
        frame_.ChatView().Find();
        break;
    case kCommandStatusBar:
        // Qt flips a checkable action before it emits triggered, so isChecked already gives the
        // state the user wants.
        frame_.statusBar()->setVisible(Action(kCommandStatusBar)->isChecked());
        break;
    default:
        break;
    }
    // Reached after a cancelled dialog or a failed request too, so the display is brought up to
    // date whatever the command did.
    UpdateAll();
}

// Brings the actions, the say bar's buttons and the member count into line with the present state.
// It has to run after anything that can change a result of IsEnabled, as Run, OnHost and OnConnect
// do.
void FrameCommands::UpdateAll() {
    for (const auto& [id, action] : actions_) {
        action->setEnabled(IsEnabled(id));
    }
    for (int id : {kCommandSay, kCommandLogin, kCommandLogout, kCommandHost, kCommandConnect, kCommandMembers,
                   kCommandCreateRoom, kCommandJoinRoom}) {
        // The say bar may have no button for an id; those are passed over. A button takes its tips
        // from the action, so the texts are kept in one place.
        if (QPushButton* button = frame_.SayBar().Button(id)) {
            button->setEnabled(IsEnabled(id));
            if (QAction* action = Action(id)) {
                button->setToolTip(action->toolTip());
                button->setStatusTip(action->statusTip());
            }
        }
    }
    // The pane's text is put together as string 156, the number of members, string 157.
    frame_.MemberPane().setText(QString::fromStdU16String(
        LoadResourceText(156) + IntToString(static_cast<int>(frame_.Connection().CopyMembers().size())) +
        LoadResourceText(157)));
}

// Looks up the servers, asks the user, stores the answers and logs in, in that order. The outer
// try covers the whole sequence, so a myexception at any step ends it with a message.
void FrameCommands::Login() {
    LobbyConnect& connection = frame_.Connection();
    LobbyConfig& config = LobbyConfig::GetInstance();
    try {
        if (connection.IsLoggedIn()) {
            connection.Logout();
        }
        std::vector<std::u16string> entries;
        // A failed lookup has its own try so that it does not end the login: the dialog still
        // opens, with an empty list, and the user can type a server or take the remembered one.
        // Entries that arrived before the failure are dropped.
        try {
            connection.SearchServers(entries);
        } catch (const myexception& e) {
            frame_.ShowMessage(e.what());
            entries.clear();
        }
        CConnectDialog dialog(&frame_);
        dialog.serverEntries = entries;
        dialog.chosenServer = config.GetServerName();
        dialog.handle = connection.GetHandle();
        dialog.password = connection.GetPassword();
        dialog.usePassword = config.usePassword;
        // DoModal gives 1 for OK. After any other result neither the settings nor the connection
        // have taken anything from the dialog.
        if (dialog.DoModal() != 1) {
            return;
        }
        config.SetServerName(dialog.chosenServer);
        connection.SetHandle(dialog.handle);
        config.usePassword = dialog.usePassword;
        // With the box off an empty password replaces the stored one, so an earlier password is
        // not sent, and the next dialog opens with an empty field.
        connection.SetPassword(dialog.usePassword ? dialog.password : std::u16string());
        // Server, handle and password have to be set before Login is called, as it takes no
        // arguments and can only use what the connection holds.
        connection.SetServer(dialog.chosenServer);
        connection.Login();
    } catch (const myexception& e) {
        frame_.ShowMessage(e.what());
    }
}

void FrameCommands::Logout() {
    try {
        // IsLoggedIn is asked again because this method can also be reached without the check in
        // Run.
        if (frame_.Connection().IsLoggedIn()) {
            frame_.Connection().Logout();
        }
    } catch (const myexception& e) {
        frame_.ShowMessage(e.what());
    }
}

// Sends the say bar's text line by line and adds each sent line to the chat view itself, in the
// user's own colour and as "[handle] text".
void FrameCommands::Say() {
    LobbyConnect& connection = frame_.Connection();
    QPlainTextEdit& edit = frame_.SayBar().Edit();
    // "\r\n" is tried first; with "\n" first, a carriage return would be left at the end of the
    // line. The expression is static so that it is built only once.
    static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\n"));
    try {
        for (const QString& line : edit.toPlainText().split(kLineEnd)) {
            // Blank lines are not sent: "a", an empty line and "b" give two messages.
            if (line.isEmpty()) {
                continue;
            }
            const std::u16string text = line.toStdU16String();
            connection.Send(text);
            std::u16string shown = u"[";
            shown += connection.GetHandle();
            shown += u"] ";
            shown += text;
            frame_.AppendChatLine(connection.GetColour(), shown);
        }
        // Reached only when no line failed. An exception from Send skips it, and the text stays in
        // the field for the user.
        edit.clear();
    } catch (const myexception& e) {
        frame_.ShowMessage(e.what());
    }
}

// Sends an edit command to the widget that has the keyboard focus. This is needed because the
// shortcuts belong to the window's actions, not to the single widgets.
void FrameCommands::EditCommand(int id) {
    QWidget* focus = QApplication::focusWidget();
    QPlainTextEdit& say = frame_.SayBar().Edit();
    if (focus == &say) {
        switch (id) {
        case kCommandUndo:
            say.undo();
            break;
        case kCommandCut:
            say.cut();
            break;
        case kCommandCopy:
            say.copy();
            break;
        case kCommandPaste:
            say.paste();
            break;
        }
        return;
    }
    // The views copy; cut, paste and undo do nothing there.
    if (id != kCommandCopy) {
        return;
    }
    // The focus may lie on a child of the chat view, so its descendants count as the view too. The
    // null test comes first because no widget has the focus while another program is active.
    if (focus == &frame_.ChatView() || (focus != nullptr && frame_.ChatView().isAncestorOf(focus))) {
        frame_.ChatView().copy();
    } else if (focus == &frame_.MemberView()) {
        frame_.MemberView().Copy();
    } else if (focus == &frame_.RoomView()) {
        frame_.RoomView().Copy();
    }
}

void FrameCommands::FocusPreviousPane() {
    QWidget* panes[] = {&frame_.ChatView(), &frame_.RoomView(), &frame_.MemberView()};
    QWidget* focus = QApplication::focusWidget();
    int current = 0;
    for (int i = 0; i < 3; ++i) {
        if (focus == panes[i] || (focus != nullptr && panes[i]->isAncestorOf(focus))) {
            // When none of the three panes has the focus, current stays 0 and counts as the chat
            // view.
            current = i;
        }
    }
    // Adding 2 modulo 3 is one step back without a negative number: from the chat view (0) to the
    // member view (2), from there to the room view (1), then to the chat view again.
    panes[(current + 2) % 3]->setFocus();
}

void FrameCommands::About() {
    // These are static members, so they are set before the dialog is made. The number is also the
    // object name of the link label built below; the two have to stay alike.
    VersionDialog::LinkControlID = 1047;
    VersionDialog::LinkText = std::u16string(GameFixedValues::kMakerLinkText);
    VersionDialog::LinkURL = std::u16string(GameFixedValues::kMakerWebPage);
    VersionDialog dialog(
        [](QDialog& box) {
            box.setWindowTitle(UiText(u"バージョン情報", u"About lobby"));
            auto* icon = new QLabel(&box);
            icon->setPixmap(LobbyIcons::Program().pixmap(48, 48));
            QString version = QString::fromUtf16(GameProfileQuellan::kGameVersion);
            version.replace(QStringLiteral(", "), QStringLiteral("."));
            auto* name = new QLabel(QStringLiteral("lobby  Version ") + version, &box);
            auto* copyright = new QLabel(QStringLiteral("Copyright (C) Halvex System"), &box);
            auto* link = new QLabel(&box);
            link->setObjectName(QStringLiteral("1047"));
            link->setMinimumSize(120, link->fontMetrics().height() + 4);
            auto* ok = new QPushButton(QStringLiteral("OK"), &box);
            ok->setObjectName(QStringLiteral("1"));
            ok->setDefault(true);
            QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
            auto* text = new QVBoxLayout;
            text->addWidget(name);
            text->addWidget(copyright);
            text->addWidget(link);
            auto* top = new QHBoxLayout;
            top->addWidget(icon, 0, Qt::AlignTop);
            top->addLayout(text, 1);
            top->addWidget(ok, 0, Qt::AlignTop);
            auto* layout = new QVBoxLayout(&box);
            layout->addLayout(top);
        },
        &frame_);
    dialog.DoModal();
}

// Runs `send` with the connection and shows a myexception as a message; the rest of `send` is then
// skipped. Commands run from Qt signals, and an exception must not pass out of a slot into the
// event loop.
template <typename Send> void FrameCommands::Talk(Send send) {
    try {
        send(frame_.Connection());
    } catch (const myexception& e) {
        frame_.ShowMessage(e.what());
    }
}

// True when the user could connect to this member now: logged in, not playing, and the member
// exists, is hosting, is not the user and is not yet playing.
bool FrameCommands::CanConnectTo(const std::u16string& handle) {
    LobbyConnect& connection = frame_.Connection();
    if (!connection.IsLoggedIn() || IsPlaying()) {
        return false;
    }
    const std::vector<LobbyMember> members = connection.CopyMembers();
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&](const LobbyMember& member) { return member.handle == handle; });
    if (found == members.end() || !found->hosting || found->isMe || found->playing) {
        return false;
    }
    if (GameProfile* profile = connection.GetGameProfile()) {
        // One is added to the count of those connected, and the sum must stay below the profile's
        // maximum. With a maximum of 4, two connected still leave room (3 < 4) and three do not (4
        // < 4 fails). Without a profile there is no limit here.
        return connection.CountConnected(handle) + 1 < profile->GetMaxPlayers();
    }
    return true;
}

bool FrameCommands::Ask(unsigned int question) {
    // OK is the default button. Closing the box or pressing Escape counts as Cancel, so only a
    // clear OK gives true.
    return QMessageBox::question(&frame_, ResourceText(57344), ResourceText(question),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

void FrameCommands::Host() {
    if (!Ask(150)) {
        return;
    }
    Talk([this](LobbyConnect& connection) {
        // The launcher is told before the request goes out, so it already expects the notice that
        // OnHost passes to it. Connect keeps the same order.
        launcher_->RequestHost();
        connection.Host();
    });
}

void FrameCommands::Connect() {
    // Read before the question, and the same value is used after it: a selection that changes
    // while the box is open does not change whom the user connects to.
    const auto selected = frame_.Document().SendGetSelectMember();
    if (!selected || !Ask(151)) {
        return;
    }
    Talk([this, &selected](LobbyConnect& connection) {
        launcher_->RequestConnect();
        connection.Connect(*selected);
    });
}

void FrameCommands::CreateRoom() {
    CRoomCreateDialog dialog(&frame_);
    if (dialog.DoModal() != 1) {
        return;
    }
    const std::u16string password = dialog.usePassword ? dialog.password : std::u16string();
    Talk([&](LobbyConnect& connection) {
        // The present room is left first, then the new one is created and joined with the same
        // password. The steps depend on this order, and an exception in one of them skips those
        // after it.
        connection.QuitRoom(connection.GetCurrentRoom());
        connection.CreateRoom(dialog.name, password, dialog.message);
        connection.JoinRoom(dialog.name, password);
    });
}

void FrameCommands::JoinRoom() {
    const auto room = frame_.Document().SendGetSelectRoom();
    if (!room) {
        return;
    }
    CRoomJoinDialog dialog(&frame_);
    dialog.name = *room;
    for (const LobbyRoom& known : frame_.Connection().CopyRooms()) {
        if (known.name == *room) {
            // Presets the dialog from what the room list says about the room. If the room is no
            // longer listed, the dialog's own default stays.
            dialog.noPassword = !known.hasPassword;
        }
    }
    if (dialog.DoModal() != 1) {
        return;
    }
    // Without a password an empty text is sent, whatever was typed into the field.
    const std::u16string password = dialog.noPassword ? std::u16string() : dialog.password;
    Talk([&](LobbyConnect& connection) {
        connection.QuitRoom(connection.GetCurrentRoom());
        connection.JoinRoom(*room, password);
    });
}

void FrameCommands::Members() {
    CDisplayMemberDialog& window = frame_.MemberListWindow();
    if (!window.IsCreated()) {
        window.Create();
    }
    // With no room selected the window keeps the choice it had before.
    if (const auto room = frame_.Document().SendGetSelectRoom()) {
        window.SetRoomChoice(*room);
        window.Fill();
    }
    window.show();
    window.raise();
}

// Works as a switch on the selected member: a handle on the list is taken off, another is added.
// Ignoring as such is turned on in both cases, since the list could otherwise be changed without
// any effect being seen.
void FrameCommands::Ignore() {
    const auto selected = frame_.Document().SendGetSelectMember();
    if (!selected) {
        return;
    }
    LobbyConnect& connection = frame_.Connection();
    connection.SetIgnoreFlag(true);
    std::vector<std::u16string> handles = connection.GetIgnoreList();
    const auto found = std::find(handles.begin(), handles.end(), *selected);
    if (found != handles.end()) {
        handles.erase(found);
    } else {
        handles.push_back(*selected);
    }
    connection.SetIgnoreList(std::move(handles));
    // The member display is refreshed by hand, as the list is changed here and not by a notice of
    // the connection.
    frame_.OnUpdateMember();
}

void FrameCommands::Option() {
    LobbyConnect& connection = frame_.Connection();
    CConfigDialog dialog(&frame_);
    // The password is deliberately not filled in, so its field opens empty and the box is off.
    dialog.colour = connection.GetColour();
    dialog.status = connection.GetStatus();
    dialog.profile = connection.GetGameProfile();
    if (dialog.DoModal() != 1) {
        return;
    }
    connection.SetColour(dialog.colour);
    connection.SetStatus(dialog.status);
    if (dialog.changePassword) {
        connection.SetPassword(dialog.password);
    }
    frame_.SayBar().UpdateColour();
    // The new values are stored in the connection even when logged out; only the request that
    // passes them on needs a login.
    if (connection.IsLoggedIn()) {
        Talk([](LobbyConnect& c) { c.Change(); });
    }
}

void FrameCommands::Customize() {
    LobbyConfig& config = LobbyConfig::GetInstance();
    LobbyConnect& connection = frame_.Connection();
    CLobbySheet sheet(ResourceText(154), &frame_);
    // The pages are filled from the settings, the connection and the frame before the sheet opens,
    // and nothing is written back until it has been accepted. They are read again after DoModal,
    // so they have to live longer than the sheet is open.
    auto* general = new CGeneralPage;
    general->saveLog = config.saveLog;
    general->systemMessage = config.systemMessage;
    general->logFolder = config.GetLogName();
    general->away = connection.GetIdleEnabled();
    general->minutes = connection.GetIdleMinutes();
    general->flash = config.flashWindow;
    general->hideKey = config.useBossKey;
    general->virtualKey = config.bossKey;
    general->modifiers = config.bossModifier;
    auto* sound = new CSoundPage;
    sound->sound = config.sound;
    sound->soundFile = config.GetSoundName();
    sound->keywordsOnly = config.keyword;
    sound->keywords = frame_.Keywords();
    auto* chat = new CChatPage;
    chat->fontName = config.GetFontName();
    chat->size = config.fontSize;
    chat->bold = config.fontBold;
    chat->italic = config.fontItalic;
    auto* ignore = new CIgnorePage;
    ignore->ignore = connection.GetIgnoreFlag();
    ignore->handles = connection.GetIgnoreList();
    sheet.AddPage(general);
    sheet.AddPage(sound);
    sheet.AddPage(chat);
    sheet.AddPage(ignore);
    if (sheet.DoModal() != 1) {
        return;
    }
    config.SetLogName(general->logFolder);
    config.sound = sound->sound;
    config.SetSoundName(sound->soundFile);
    config.saveLog = general->saveLog;
    config.keyword = sound->keywordsOnly;
    config.flashWindow = general->flash;
    config.systemMessage = general->systemMessage;
    config.useBossKey = general->hideKey;
    config.bossKey = general->virtualKey;
    config.bossModifier = general->modifiers;
    // Reads the key from the settings, so it has to come after the three boss key values have been
    // stored.
    RegisterHotKey();
    frame_.Keywords() = sound->keywords;
    connection.SetIgnoreFlag(ignore->ignore);
    connection.SetIgnoreList(ignore->handles);
    // Comes after SetSoundName, so that the newly chosen file is already in the settings.
    frame_.LoadAlertSound();
    config.SetFontName(chat->fontName);
    config.fontSize = chat->size;
    config.fontBold = chat->bold;
    config.fontItalic = chat->italic;
    connection.SetIdleEnabled(general->away);
    connection.SetIdleMinutes(general->minutes);
    // The font has to be stored completely before it is applied, since the call passes none of its
    // values.
    frame_.ApplyChatFont();
    frame_.OnUpdateMember();
}

bool FrameCommands::RegisterHotKey() {
    // The old key is given up first, whatever follows. Otherwise it would stay in force after the
    // user turned it off or chose another.
    hotKey_->Unregister();
    const LobbyConfig& config = LobbyConfig::GetInstance();
    if (config.useBossKey) {
        hotKey_->Register(config.bossKey, config.bossModifier);
    }
    return hotKey_->IsRegistered();
}

void FrameCommands::Hide() {
    LobbyConnect& connection = frame_.Connection();
    // A second hide would save the hide text as the user's status, and Restore would then bring
    // back the wrong one.
    if (frame_.IsHidden() || !connection.IsLoggedIn()) {
        return;
    }
    // Saved before the status is replaced by string 155; EndHideMode puts it back.
    savedStatus_ = connection.GetStatus();
    connection.SetStatus(LoadResourceText(155));
    // A failed "change" is shown like every other command's; the window hides all the same, since
    // the user asked for it to go at once.
    Talk([](LobbyConnect& c) { c.Change(); });
    frame_.SetHidden(true);
    // Remembered for OnHotKey: whether an icon was shown at this moment decides if the hot key may
    // bring the window back.
    trayAtHide_ = ShowTray();
    frame_.hide();
}

void FrameCommands::Restore() {
    // Also works when nothing is hidden: the window is then just brought to the front, and
    // EndHideMode returns at once.
    HideTray();
    frame_.showNormal();
    frame_.raise();
    frame_.activateWindow();
    // Hide mode ends here, not at the activation that may follow: without a window manager no
    // activation comes, and the one a closing menu brings is no restore.
    EndHideMode();
}

void FrameCommands::EndHideMode() {
    if (!frame_.IsHidden()) {
        return;
    }
    // Cleared before the status is sent, so another call of this method in the meantime finds
    // nothing left to do.
    frame_.SetHidden(false);
    LobbyConnect& connection = frame_.Connection();
    if (connection.IsLoggedIn()) {
        connection.SetStatus(savedStatus_);
        Talk([](LobbyConnect& c) { c.Change(); });
    }
}

void FrameCommands::OnHotKey() {
    // The hot key restores only a window that was hidden without a tray icon. With an icon, a
    // further press runs Hide again, which returns because the window is already hidden; the way
    // back is then the icon.
    if (frame_.IsHidden() && !trayAtHide_) {
        Run(kCommandRestore);
    } else {
        Run(kCommandHide);
    }
}

bool FrameCommands::ShowTray() {
    if (!HasTray()) {
        return false;
    }
    // The icon and its menu are made at the first hide and used again later; HideTray only hides
    // them.
    if (tray_ == nullptr) {
        tray_ = new QSystemTrayIcon(LobbyIcons::Program(), this);
        tray_->setToolTip(QStringLiteral("Lobby"));
        trayMenu_ = new QMenu(&frame_);
        trayMenu_->addAction(Action(kCommandRestore));
        trayMenu_->setDefaultAction(Action(kCommandRestore));
        tray_->setContextMenu(trayMenu_);
        // A double click restores the window; a single click does not.
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) {
                Run(kCommandRestore);
            }
        });
    }
    tray_->show();
    return true;
}

void FrameCommands::HideTray() {
    if (tray_ != nullptr) {
        tray_->hide();
    }
}

void FrameCommands::OnHost() {
    // The launcher goes first, because IsPlaying may change with the notice and the enable rules
    // for host and connect depend on it. OnConnect follows the same order.
    launcher_->OnHost();
    UpdateAll();
}

void FrameCommands::OnConnect(const std::u16string& address) {
    launcher_->OnConnect(address);
    UpdateAll();
}

void FrameCommands::OnClosing() {
    // The hot key is released so that a press cannot run a command while the window is closing.
    hotKey_->Unregister();
    HideTray();
}
