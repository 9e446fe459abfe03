// The player list "プレイヤー": the set-up step of network play that shows who has joined and the
// game's information until the players are complete.
#include "game/shell/CPlayerDialog.h"

#include "common/foundation/NetworkHelper.h"
#include "common/framework/DirectPlay.h"
#include "common/version/GameFixedValues.h"
#include "game/core/PellumConfig.h"
#include "game/shell/CConfigSheet.h"
#include "game/shell/CRulePage.h"
#include "game/shell/DialogControls.h"
#include "game/shell/PellumSetupApplication.h"
#include "game/shell/SetupApplication.h"
#include "game/shell/ShellMessage.h"
#include "input/InputMethodManager.h"
#include "platform/LogWriter.h"
#include "platform/session/SessionTypes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace {

// Runs the player list as a modal step fed by a worker thread. Run raises the run number, and Init
// collects the local addresses and starts Refresh on the thread. Refresh polls the roster, builds
// the text and posts both to the GUI thread, where Show puts them into the widgets. Both buttons
// lead to Close, which joins the thread before it ends the dialog; Run then starts the session and
// creates the chosen input method. The two threads share the stop and ready flags, and mutex_ with
// wake_ serves both the pause between polls and the wait for the thread's end.
constexpr std::chrono::milliseconds kRefreshInterval{500};
// Limits only the wait before a late thread is logged; StopThread joins after it, however long
// that takes.
constexpr std::chrono::milliseconds kStopWait{3000};

// The edit shows line ends as the platform writes them.
QString ForDisplay(const std::u16string& text) {
    return QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

std::unique_ptr<CPlayerDialog> CPlayerDialog::instance_;

CPlayerDialog* CPlayerDialog::GetInstance() {
    if (!instance_) {
        instance_ = std::make_unique<CPlayerDialog>();
    }
    return instance_.get();
}

// Joins a running thread through the destructor. A later GetInstance would build a new dialog,
// with ready false again.
void CPlayerDialog::DeleteInstance() {
    instance_.reset();
}

CPlayerDialog::CPlayerDialog() : QDialog(nullptr) {
    setWindowTitle(QStringLiteral("プレイヤー"));
    auto* text = Named<QLabel>("text", this, QStringLiteral("メンバーが揃ったら OK を押して下さい"));
    list_ = Named<QListWidget>("1006", this);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    informationEdit_ = Named<QPlainTextEdit>("1029", this);
    informationEdit_->setReadOnly(true);
    informationEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* informationLabel =
        BuddyLabel(QStringLiteral("ゲーム情報"), informationEdit_, this, "informationLabel");

    auto* ok = Named<QPushButton>("1", this, QStringLiteral("OK"));
    ok->setDefault(true);
    auto* quit = Named<QPushButton>("2", this, QStringLiteral("終了"));
    // Keeps Enter on OK even while this button has the focus.
    quit->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The slots are virtual, so clicks reach the overrides below and pass through Close. Esc and
    // the title bar's close button arrive at reject as well.
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(list_, 1);
    layout->addWidget(informationLabel);
    layout->addWidget(informationEdit_, 2);
    layout->addLayout(buttons);
    resize(360, 420);
}

CPlayerDialog::~CPlayerDialog() {
    // Destroying a std::thread that is still joinable ends the program, and Refresh uses members
    // of this object until it returns.
    StopThread();
}

bool CPlayerDialog::Run(PellumApplication& application) {
    // Lives on this stack frame while the refresh thread holds a pointer to it, so the inner Run
    // must join the thread before it returns.
    PellumSetupApplication setup(application);
    return Run(setup);
}

bool CPlayerDialog::Run(SetupApplication& application) {
    application_ = &application;
    // Has to precede Init, which hands the number to the thread. Updates still queued from an
    // earlier showing carry a lower number and are dropped.
    ++run_;
    Init();
    const int result = exec();
    // Does nothing after Close, which has joined the thread already; it covers an exec that ended
    // another way.
    StopThread();
    application.SetNextStep(SetupStep::kNone);
    if (result != QDialog::Accepted) {
        return false;
    }
    application.StartSession();
    // A player who joined since the refresh thread's last look (OK came a moment after it) has not
    // had this machine's game information: the host's rule and seed, every machine's version and
    // word list. It goes to every player once more now that no newcomer can join any more; a
    // player who had it already takes the same values again.
    application.SendGameInfo();
    PellumConfig& config = *PellumConfig::GetInstance();
    const int method = CConfigSheet::GetInstance()->GetRulePage().inputMethodId;
    // Reached only after OK, so quitting leaves the configured input method as it was.
    config.inputMethod = InputMethodManager::GetInstance()->FindFactoryOrDefault(method)->Create();
    application.ApplyPlayerSettings();
    application.ShowKeyArray();
    return true;
}

void CPlayerDialog::Init() {
    const bool tcpIp = application_->GetDirectPlay().serviceProvider == platform::session::kTcpIpProvider;
    localAddresses.clear();
    if (tcpIp) {
        NetworkHelper::Startup();
        try {
            localHostName = NetworkHelper::GetHostName();
            NetworkHelper::GetHostAddresses(localHostName, localAddresses);
        } catch (const NetworkHelper::network_error& error) {
            ShowShellMessage(this, error.what());
        }
        // Balances Startup on the error path too, as the catch above lets a network error fall
        // through to here after its message.
        NetworkHelper::Cleanup();
    }
    // Assigning to thread_ while it is joinable would end the program.
    StopThread();
    stopFlag = false;
    {
        std::lock_guard lock(mutex_);
        // Set before the thread exists; a value left from the last showing would let StopThread
        // take the new thread for finished.
        threadDone_ = false;
    }
    thread_ = std::thread(&CPlayerDialog::Refresh, this, application_, run_.load(), tcpIp);
    // Puts up the text of the previous showing until the first refresh arrives; it is empty the
    // first time.
    informationEdit_->setPlainText(ForDisplay(information));
}

void CPlayerDialog::Refresh(SetupApplication* application, unsigned run, bool tcpIp) {
    LOG_LINE(kLogStep, u"CPlayerDialog Thread 開始");
    while (!stopFlag) {
        std::vector<std::u16string> names;
        application->GetPlayerNames(names);
        if (application->RosterChanged()) {
            // Reads and clears in one step, so a change reported during the sending is kept for a
            // later look.
            if (application->SessionInfoChanged().exchange(false)) {
                application->SendGameInfo();
            }
            application->RosterChanged() = false;
            std::u16string text = BuildInformation(*application, tcpIp);
            ready = true;
            // Widgets belong to the GUI thread, so the data travels by value in a queued call. A
            // blocking call could deadlock, since the GUI thread may be waiting for this thread in
            // StopThread.
            QMetaObject::invokeMethod(
                this,
                [this, run, names = std::move(names), text = std::move(text)] {
                    if (run == run_) {
                        Show(names, text);
                    }
                },
                Qt::QueuedConnection);
        }
        std::unique_lock lock(mutex_);
        // Ends early when the stop flag is set. StopThread sets it under the same mutex, so the
        // wake-up cannot fall between the check and the wait.
        wake_.wait_for(lock, kRefreshInterval, [this] { return stopFlag.load(); });
    }
    LOG_LINE(kLogStep, u"CPlayerDialog Thread 終了");
    std::lock_guard lock(mutex_);
    threadDone_ = true;
    wake_.notify_all();
}

// Runs on the refresh thread. The host name and addresses need no lock, because Init writes them
// before the thread starts.
std::u16string CPlayerDialog::BuildInformation(SetupApplication& application, bool tcpIp) const {
    std::u16string text;
    if (tcpIp) {
        text += u"[ホスト情報]\r\n";
        text += u"ローカルホスト名: " + localHostName + u"\r\n";
        for (const std::u16string& address : localAddresses) {
            text += u"ローカルホスト IP: " + address + u"\r\n";
        }
        text += u"\r\n";
    }
    text += u"[ゲーム情報]\r\n";
    text += u"ネットランキング: ";
    text += GameFixedValues::IsOfficialWordListCrc(application.GetWordListCrc()) ? u"参加可" : u"参加不可";
    text += u"\r\n";
    text += PellumConfig::GetInstance()->rule.GetDescription();
    return text;
}

void CPlayerDialog::Show(const std::vector<std::u16string>& names, const std::u16string& text) {
    list_->clear();
    for (const std::u16string& name : names) {
        list_->addItem(QString::fromStdU16String(name));
    }
    information = text;
    informationEdit_->setPlainText(ForDisplay(information));
}

void CPlayerDialog::accept() {
    Close(QDialog::Accepted);
}

void CPlayerDialog::reject() {
    Close(QDialog::Rejected);
}

void CPlayerDialog::Close(int result) {
    if (!ready) {
        return;
    }
    // Must precede the marking below: a thread still running could clear the roster flag again,
    // and the next showing would not refresh at once.
    StopThread();
    if (application_ != nullptr) {
        application_->RosterChanged() = true;
    }
    done(result);
}

void CPlayerDialog::StopThread() {
    // Makes repeated calls harmless, as Init, Close, Run and the destructor each call this.
    if (!thread_.joinable()) {
        return;
    }
    {
        std::unique_lock lock(mutex_);
        stopFlag = true;
        wake_.notify_all();
        // The wait releases the mutex, which Refresh needs to set threadDone_.
        if (!wake_.wait_for(lock, kStopWait, [this] { return threadDone_; })) {
            LOG_LINE(kLogFailure, u"CPlayerDialog: スレッドの終了を待っています");
        }
    }
    thread_.join();
}
