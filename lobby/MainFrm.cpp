// The lobby's main window: the chat, room and member views in two splitters, the say bar, the
// status bar, and the handling of the connection's notices, chat logs, alerts and chat font.
#include "lobby/MainFrm.h"

#include "common/desktop/SoundReaderWAVE.h"
#include "common/foundation/DateTime.h"
#include "common/foundation/LogWriterFile.h"
#include "common/foundation/SystemPath.h"
#include "lobby/ChatLog.h"
#include "lobby/DisplayMemberDialog.h"
#include "lobby/FrameCommands.h"
#include "lobby/IdleSourceRozi.h"
#include "lobby/KeyLockIndicators.h"
#include "lobby/ListSetting.h"
#include "lobby/LobbyConfig.h"
#include "lobby/LobbyConnect.h"
#include "lobby/LobbyDialogsQt.h"
#include "lobby/LobbyDoc.h"
#include "lobby/LobbyNotifierQt.h"
#include "lobby/LobbyView.h"
#include "lobby/MemberView.h"
#include "lobby/RoomView.h"
#include "lobby/SayBar.h"
#include "lobby/UiText.h"
#include "platform/LogWriter.h"
#include "platform/myexception.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <fstream>

namespace {

// The program's log, replaced by every Start; g_logWriter points at it.
std::unique_ptr<LogWriterFile>& LogFile() {
    // The static keeps the writer beyond the frame's life, so `g_logWriter` still has its target
    // while a frame shuts down.
    static std::unique_ptr<LogWriterFile> log;
    return log;
}

} // namespace

// Loads the settings first, because the connection, the window's place and the views are all set
// up from them. Nothing is logged in here: Start attaches the notifier and logs in once the window
// is built. A null `connection` makes the frame create its own.
CMainFrame::CMainFrame(CLobbyDoc& document, std::unique_ptr<LobbyConnect> connection)
    : document_(document),
      connection_(connection ? std::move(connection) : std::make_unique<LobbyConnect>()) {
    LobbyConfig& config = LobbyConfig::GetInstance();
    config.Load();
    memberList_ = new CDisplayMemberDialog(*connection_, this);
    if (config.saveLog) {
        // Done before AppendChatLine can write its first line to the log of that name.
        DateTime today;
        today.SetNow();
        ChatLog::SetAsideForeignLog(config.GetLogName(), today);
    }

    // The settings the running window and the connection work with.
    connection_->SetHandle(config.playerName);
    connection_->SetColour(config.color);
    // The keywords stay with the frame because OnAlert searches them; the ignore list and the
    // other values go to the connection. StoreSettings gathers them from the same places when the
    // window closes.
    keywords_ = ListSetting::Split(config.GetKeywords());
    connection_->SetIgnoreFlag(config.ignore);
    connection_->SetIgnoreList(ListSetting::Split(config.GetIgnores()));
    connection_->SetPassword(config.GetPassword());
    connection_->SetIdleEnabled(config.idle);
    connection_->SetIdleMinutes(config.idleTime);
    connection_->SetLookupUrl(config.lobbyLocationUrl);

    setWindowTitle(ResourceText(57344));
    const QRect place = WindowRect(config);
    move(place.topLeft());
    resize(place.size());

    // The game profiles' own dialogs open over this window.
    profileDialogs_ = std::make_unique<LobbyDialogsQt>(this);
    GameProfileDialogs::Install(profileDialogs_.get());

    // Created before the controls, since the status bar's timer and the views' CommandAction calls
    // go through `commands_`.
    commands_ = std::make_unique<FrameCommands>(*this);
    CreateStatusBar();
    CreateClient();
    commands_->CreateMenus();
    commands_->UpdateAll();
}

CMainFrame::~CMainFrame() {
    // The views are child widgets, destroyed only after this body ends, so the document must let
    // go of them first.
    document_.RemoveView(*chatView_);
    document_.RemoveView(*roomView_);
    document_.RemoveView(*memberView_);
    commands_.reset();
    GameProfileDialogs::Install(nullptr);
    // The connection's threads end before the notices' receiver goes.
    connection_->Disconnect();
    // StoreSettings, run by closeEvent, has already put the window's state into the configuration;
    // this writes it out. The instance is deleted last because Save needs it.
    LobbyConfig::GetInstance().Save();
    LobbyConfig::DeleteInstance();
}

QRect CMainFrame::WindowRect(const LobbyConfig& config) {
    const auto within = [](int value, int high) { return value >= 0 && value <= high; };
    // The four values stand or fall together. A stored x of -8 rejects a valid size as well and
    // gives the default place of 200, 200 with 700 by 500. Both bounds are inclusive, so 0 passes.
    if (within(config.windowX, 2048) && within(config.windowY, 1536) && within(config.windowWidth, 1536) &&
        within(config.windowHeight, 1536)) {
        return QRect(config.windowX, config.windowY, config.windowWidth, config.windowHeight);
    }
    return QRect(200, 200, 700, 500);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    auto* ready = new QLabel(UiText(u"レディ", u"Ready"), bar);
    bar->addWidget(ready, 1);
    memberPane_ = new QLabel(ResourceText(200), bar);
    memberPane_->setObjectName(QString::number(200));
    memberPane_->setMinimumWidth(100);
    bar->addPermanentWidget(memberPane_);
    // Static because the timer's lambda below reads the table long after this function has
    // returned.
    static const char16_t* const kIndicators[KeyLockIndicators::kCount] = {u"カナ", u"CAP", u"NUM", u"SCRL"};
    for (int i = 0; i < KeyLockIndicators::kCount; ++i) {
        lockPanes_[i] = new QLabel(bar);
        // The minimum width fits the "SCRL" label plus 8 pixels, so a pane keeps its place when
        // its key is off and its text empty.
        lockPanes_[i]->setMinimumWidth(
            lockPanes_[i]->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
        lockPanes_[i]->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(lockPanes_[i]);
    }
    // The indicators follow the keyboard, as the command states follow the connection.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        const auto states = KeyLockIndicators::Read();
        for (int i = 0; i < KeyLockIndicators::kCount; ++i) {
            lockPanes_[i]->setText(states[i] ? QString::fromUtf16(kIndicators[i]) : QString());
        }
        commands_->UpdateAll();
    });
    // Four refreshes a second, so a key lock or command state can lag by about a quarter of a
    // second. The handlers that call UpdateAll themselves do not wait for it.
    timer->start(250);
}

void CMainFrame::CreateClient() {
    const LobbyConfig& config = LobbyConfig::GetInstance();
    auto* central = new QWidget(this);
    outer_ = new QSplitter(Qt::Horizontal, central);
    outer_->setObjectName(QStringLiteral("OuterSplitter"));
    outer_->setChildrenCollapsible(false);
    // A widget created with a splitter as parent joins it as the next pane, so creation order
    // matters: the chat is pane 0 and the inner splitter pane 1, and likewise the rooms stand
    // above the members. The sizes and stretch factors below, and StoreSettings, count on these
    // indexes.
    chatView_ = new CLobbyView(this, outer_);
    inner_ = new QSplitter(Qt::Vertical, outer_);
    inner_->setObjectName(QStringLiteral("InnerSplitter"));
    inner_->setChildrenCollapsible(false);
    roomView_ = new CRoomView(*connection_, *this, inner_);
    memberView_ = new CMemberView(*connection_, *this, inner_);
    // The second column gets what the chat leaves, but at least 1: a window 700 wide with a stored
    // chat width of 750 would otherwise give -50.
    outer_->setSizes({config.splitterWidth, std::max(1, width() - config.splitterWidth)});
    inner_->setSizes({config.splitterHeight, 100});
    // Extra space from a larger window goes to pane 1, so the chat column and the room list keep
    // their stored sizes.
    outer_->setStretchFactor(1, 1);
    inner_->setStretchFactor(1, 1);
    // Each view added here must be removed again in the destructor.
    document_.AddView(*chatView_);
    document_.AddView(*roomView_);
    document_.AddView(*memberView_);

    sayBar_ = new CSayBar(*this, central);
    auto* border = new QFrame(central);
    border->setFrameShape(QFrame::HLine);
    border->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(outer_, 1);
    layout->addWidget(border);
    layout->addWidget(sayBar_);
    setCentralWidget(central);
}

void CMainFrame::Start() {
    LogFile() = std::make_unique<LogWriterFile>(u"lobby.log");
    LogFile()->threshold = kLogFailure;
    g_logWriter = LogFile().get();
    LOG_LINE(kLogStep, u"----------- start -----------");

    notifier_ = std::make_unique<LobbyNotifierQt>(*this);
    // The notifier is attached before Login, so notices raised by the login have a receiver. They
    // are queued to this thread and run when its event loop gets control, not inside the
    // connection's call.
    connection_->SetNotifier(notifier_.get());
    connection_->SetHook();

    commands_->Login();

    sayBar_->Attach(*connection_);
    ApplyChatFont();
    LoadAlertSound();
    commands_->RegisterHotKey();
    commands_->UpdateAll();
}

void CMainFrame::AppendChatLine(int colour, const std::u16string& line) {
    const LobbyConfig& config = LobbyConfig::GetInstance();
    // Read for each line, so a changed setting applies from the next line on. The log gets the
    // text without its colour.
    if (config.saveLog) {
        DateTime now;
        now.SetNow();
        ChatLog::Append(config.GetLogName(), now, line);
    }
    document_.SendAddString(colour, line);
}

void CMainFrame::OnAddSystemString(int colour, const std::u16string& line) {
    // The check comes before AppendChatLine, so an unwanted system line reaches neither the views
    // nor the log.
    if (LobbyConfig::GetInstance().systemMessage) {
        AppendChatLine(colour, line);
    }
}

void CMainFrame::OnUpdateMember() {
    document_.SendUpdateMember();
    memberList_->Refresh();
    commands_->UpdateAll();
}

void CMainFrame::OnUpdateRoom() {
    document_.SendUpdateRoom();
    memberList_->Refresh();
    commands_->UpdateAll();
}

void CMainFrame::OnAlert(const std::u16string& line) {
    if (hidden_) {
        return;
    }
    const LobbyConfig& config = LobbyConfig::GetInstance();
    if (config.sound) {
        if (config.keyword) {
            for (const std::u16string& keyword : keywords_) {
                // The keyword may stand anywhere in the line, but the comparison is exact: "Bob"
                // is not found in "bob".
                if (line.find(keyword) != std::u16string::npos) {
                    PlayAlertSound();
                }
            }
        } else {
            PlayAlertSound();
        }
    }
    // `flashPending_` limits this to one request while the window is inactive, however many lines
    // arrive; changeEvent clears it on activation.
    if (config.flashWindow && !flashPending_ && !isActiveWindow()) {
        QApplication::alert(this);
        flashPending_ = true;
    }
}

void CMainFrame::OnHost() {
    commands_->OnHost();
}

void CMainFrame::OnConnect(const std::u16string& address) {
    commands_->OnConnect(address);
}

void CMainFrame::ShowMessage(const std::u16string& text) {
    // Blocks in an event loop of its own until the user answers, so other queued notices can be
    // handled while the box is open. Handlers must expect to run inside this call.
    QMessageBox::information(this, ResourceText(57344), QString::fromStdU16String(text));
}

void CMainFrame::ApplyChatFont() {
    const LobbyConfig& config = LobbyConfig::GetInstance();
    QFont font(QString::fromStdU16String(config.GetFontName()));
    font.setPointSize(config.fontSize > 0 ? config.fontSize : 9);
    font.setBold(config.fontBold);
    font.setItalic(config.fontItalic);
    // The hint and the fixed pitch guide Qt to a monospaced substitute when the named font is not
    // installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    sayBar_->Edit().setFont(font);
    // The say bar is set directly; the views are only told of the change, and the chat view builds
    // its format from the same settings.
    document_.SendChangeFont();
}

void CMainFrame::LoadAlertSound() {
    const std::u16string name = LobbyConfig::GetInstance().GetSoundName();
    if (name.empty()) {
        return;
    }
    // Binary mode keeps the platform's newline translation from altering sound data. A file that
    // cannot be opened is passed over without a log line, while a failed read is logged; neither
    // stops Start.
    std::ifstream file(ToSystemPath(name), std::ios::binary);
    if (!file) {
        return;
    }
    try {
        SoundReaderWAVE().Read(alertSound_, file);
    } catch (const myexception& e) {
        LOG_LINE(kLogFailure, u"MainFrm: alert sound not read[" + name + u"] " + e.what());
    }
}

void CMainFrame::PlayAlertSound() {
    // No sound file chosen means the system's beep.
    if (LobbyConfig::GetInstance().GetSoundName().empty()) {
        QApplication::beep();
        return;
    }
    try {
        alertSound_.Play();
    } catch (const myexception& e) {
        // The failure ends here so that OnAlert can still go on to flash the window.
        LOG_LINE(kLogFailure, std::u16string(u"MainFrm: alert sound not played ") + e.what());
    }
}

QAction* CMainFrame::CommandAction(int id) {
    return commands_->Action(id);
}

void CMainFrame::RunCommand(int id) {
    commands_->Run(id);
}

void CMainFrame::PostCommand(int id) {
    // Returns before the command runs, unlike RunCommand. With the frame as context, a command
    // still queued when the frame is destroyed is dropped.
    QMetaObject::invokeMethod(
        this, [this, id] { commands_->Run(id); }, Qt::QueuedConnection);
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The same event type also reports losing activation, so the window's present state is tested
    // as well.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) {
        return;
    }
    // Typing goes to the say bar whenever the window becomes active, whichever control had the
    // focus before.
    sayBar_->Edit().setFocus();
    if (LobbyConfig::GetInstance().flashWindow && flashPending_) {
        flashPending_ = false; // the attention request ends with the activation
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A window can receive more than one close event. The shutdown runs only for the first, while
    // each event is accepted.
    if (!closed_) {
        closed_ = true;
        if (connection_->IsLoggedIn()) {
            try {
                connection_->Logout();
                // Calls AppendChatLine directly, so the closing line does not depend on the system
                // line setting and is written at once instead of being queued to a window about to
                // go.
                AppendChatLine(0x808080, connection_->GetHandle() + LoadResourceText(152) +
                                             connection_->GetCurrentRoom() + LoadResourceText(153));
            } catch (const myexception&) {
                // no closing line when the logout fails; closing goes on
            }
        }
        connection_->Disconnect();
        commands_->OnClosing();
        LOG_LINE(kLogStep, u"----------- end -----------");
        // Must run while the splitters and views exist, since their sizes are read here. The
        // values only reach the configuration object now; the destructor saves it.
        StoreSettings();
        // Closing the shown window ends the program when the window goes; a window closed while
        // hidden (the window manager's close, a session's logout) is no shown window that goes, so
        // the program's event loop is asked to end here (once this close is done; outside the
        // program's event loop the request does nothing).
        if (!isVisible()) {
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        }
    }
    event->accept();
}

void CMainFrame::StoreSettings() {
    LobbyConfig& config = LobbyConfig::GetInstance();
    config.playerName = connection_->GetHandle();
    config.color = connection_->GetColour();
    config.SetKeywords(ListSetting::Join(keywords_));
    config.SetIgnores(ListSetting::Join(connection_->GetIgnoreList()));
    config.SetPassword(connection_->GetPassword());
    config.idle = connection_->GetIdleEnabled();
    config.idleTime = connection_->GetIdleMinutes();
    const QList<int> columns = outer_->sizes();
    const QList<int> rows = inner_->sizes();
    // The stored value is the fallback, so an empty size list leaves the setting as it was.
    config.splitterWidth = columns.value(0, config.splitterWidth);
    config.splitterHeight = rows.value(0, config.splitterHeight);
    // A minimized window keeps the place stored earlier. Otherwise `pos` and the width and height
    // are the counterparts of `move` and `resize` in the constructor, so the next run puts the
    // window back where it stood.
    if (!isMinimized()) {
        config.windowX = pos().x();
        config.windowY = pos().y();
        config.windowWidth = width();
        config.windowHeight = height();
    }
    // The views store theirs after the frame, so the chat view's width decides "SplitterWidth".
    chatView_->StoreSettings();
    memberView_->StoreSettings();
    roomView_->StoreSettings();
}
