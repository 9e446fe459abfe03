// The lobby window's commands: the menus, the say bar's buttons and the views' context menus run
// them by id, each under its enable rule.
#include "lobby/FrameCommands.h"

#include "common/foundation/StringHelper.h"
#include "common/foundation/myexception.h"
#include "common/foundation/ui/VersionDialog.h"
#include "game/version/GameFixedValues.h"
#include "lobby/ConnectDialog.h"
#include "lobby/GameProfileQuellan.h"
#include "lobby/LobbyCommand.h"
#include "lobby/LobbyConfig.h"
#include "lobby/LobbyConnect.h"
#include "lobby/LobbyIcons.h"
#include "lobby/LobbyView.h"
#include "lobby/MainFrm.h"
#include "lobby/MemberView.h"
#include "lobby/RoomView.h"
#include "lobby/SayBar.h"
#include "lobby/UiText.h"
#include "platform/LogWriter.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QVBoxLayout>

FrameCommands::FrameCommands(CMainFrame& frame) : QObject(&frame), frame_(frame) {
    AddCommand(kCommandSay, u"発言(&S)", u"&Say");
    AddCommand(kCommandLogin, u"ログイン(&I)", u"Log&in");
    AddCommand(kCommandLogout, u"ログアウト(&O)", u"Log&out");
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
    frame_.addAction(previousPane);
}

FrameCommands::~FrameCommands() = default;

void FrameCommands::AddCommand(int id, std::u16string_view japanese, std::u16string_view english) {
    auto* action = new QAction(UiText(japanese, english), this);
    action->setObjectName(QString::number(id));
    // The command's prompt (the status bar's text while the item is highlighted) and tool tip.
    const std::u16string prompt = LoadResourceText(static_cast<unsigned int>(id));
    if (prompt != u"Can't find message.") {
        const QStringList parts = QString::fromStdU16String(prompt).split(QChar(u'\n'));
        action->setStatusTip(parts.value(0));
        action->setToolTip(parts.value(1, parts.value(0)));
    }
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    frame_.addAction(action);
    actions_[id] = action;
}

void FrameCommands::CreateMenus() {
    QMenuBar* bar = frame_.menuBar();
    QMenu* file = bar->addMenu(UiText(u"ファイル(&F)", u"&File"));
    file->addAction(Action(kCommandExit));
    QMenu* edit = bar->addMenu(UiText(u"編集(&E)", u"&Edit"));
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
    for (int id : {int(kCommandLogin), int(kCommandLogout), 0, int(kCommandSay)}) {
        if (id == 0) {
            tool->addSeparator();
        } else if (QAction* action = Action(id)) {
            tool->addAction(action);
        }
    }
    QMenu* help = bar->addMenu(UiText(u"ヘルプ(&H)", u"&Help"));
    help->addAction(Action(kCommandAbout));
}

QAction* FrameCommands::Action(int id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

bool FrameCommands::IsEnabled(int id) {
    LobbyConnect& connection = frame_.Connection();
    switch (id) {
    case kCommandSay:
        return connection.IsLoggedIn() && !frame_.SayBar().IsEmpty() && !connection.GetCurrentRoom().empty();
    case kCommandLogin:
        return !connection.IsLoggedIn();
    case kCommandLogout:
        return connection.IsLoggedIn();
    default:
        return Action(id) != nullptr;
    }
}

void FrameCommands::Run(int id) {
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
        frame_.statusBar()->setVisible(Action(kCommandStatusBar)->isChecked());
        break;
    default:
        break;
    }
    UpdateAll();
}

void FrameCommands::UpdateAll() {
    for (const auto& [id, action] : actions_) {
        action->setEnabled(IsEnabled(id));
    }
    for (int id : {kCommandSay, kCommandLogin, kCommandLogout, kCommandHost, kCommandConnect, kCommandMembers,
                   kCommandCreateRoom, kCommandJoinRoom}) {
        if (QPushButton* button = frame_.SayBar().Button(id)) {
            button->setEnabled(IsEnabled(id));
            if (QAction* action = Action(id)) {
                button->setToolTip(action->toolTip());
                button->setStatusTip(action->statusTip());
            }
        }
    }
    frame_.MemberPane().setText(QString::fromStdU16String(
        LoadResourceText(156) + IntToString(static_cast<int>(frame_.Connection().CopyMembers().size())) +
        LoadResourceText(157)));
}

void FrameCommands::Login() {
    LobbyConnect& connection = frame_.Connection();
    LobbyConfig& config = LobbyConfig::GetInstance();
    try {
        if (connection.IsLoggedIn()) {
            connection.Logout();
        }
        std::vector<std::u16string> entries;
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
        if (dialog.DoModal() != 1) {
            return;
        }
        config.SetServerName(dialog.chosenServer);
        connection.SetHandle(dialog.handle);
        config.usePassword = dialog.usePassword;
        connection.SetPassword(dialog.usePassword ? dialog.password : std::u16string());
        connection.SetServer(dialog.chosenServer);
        connection.Login();
    } catch (const myexception& e) {
        frame_.ShowMessage(e.what());
    }
}

void FrameCommands::Logout() {
    try {
        if (frame_.Connection().IsLoggedIn()) {
            frame_.Connection().Logout();
        }
    } catch (const myexception& e) {
        frame_.ShowMessage(e.what());
    }
}

void FrameCommands::Say() {
    LobbyConnect& connection = frame_.Connection();
    QPlainTextEdit& edit = frame_.SayBar().Edit();
    static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\n"));
    try {
        for (const QString& line : edit.toPlainText().split(kLineEnd)) {
            if (line.isEmpty()) {
                continue;
            }
            const std::u16string text = line.toStdU16String();
            connection.Send(text);
            frame_.AppendChatLine(connection.GetColour(), u"[" + connection.GetHandle() + u"] " + text);
        }
        edit.clear();
    } catch (const myexception& e) {
        frame_.ShowMessage(e.what());
    }
}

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
            current = i;
        }
    }
    panes[(current + 2) % 3]->setFocus();
}

void FrameCommands::About() {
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

void FrameCommands::OnHost() {
    LOG_LINE(kLogFailure, u"FrameCommands: no game is started from this lobby");
}

void FrameCommands::OnConnect(const std::u16string&) {
    LOG_LINE(kLogFailure, u"FrameCommands: no game is started from this lobby");
}

void FrameCommands::OnActivated() {}

void FrameCommands::OnClosing() {}
