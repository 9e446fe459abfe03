// The session search "接続中": the set-up step that finds a network game and joins it.
#include "game/shell/CSessionDialog.h"

#include "common/framework/DirectPlay.h"
#include "game/core/PellumConfig.h"
#include "game/core/SetupFlags.h"
#include "game/shell/CConfigSheet.h"
#include "game/shell/CRulePage.h"
#include "game/shell/DialogControls.h"
#include "game/shell/PellumSetupApplication.h"
#include "game/shell/SetupApplication.h"
#include "game/shell/ShellMessage.h"
#include "platform/LogWriter.h"
#include "platform/myexception.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace {

// Searches for a session on a worker thread while exec keeps the GUI thread's event loop running.
// The worker polls DirectPlay, stores the first session it finds and posts accept to the GUI
// thread; a cancel or a reported error ends in reject. Run joins the worker before it reads the
// outcome, then connects and sets the next set-up step. The run number ties each posted action to
// the search that began it.
constexpr std::chrono::milliseconds kPollInterval{500};
// Only decides when StopWorker logs that it is still waiting; the join after it has no time limit.
constexpr std::chrono::milliseconds kStopWait{3000};

} // namespace

std::unique_ptr<CSessionDialog> CSessionDialog::instance_;

CSessionDialog* CSessionDialog::GetInstance() {
    if (!instance_) {
        instance_ = std::make_unique<CSessionDialog>();
    }
    return instance_.get();
}

// Has to be called while QApplication still exists, as a widget must not outlive it. A later
// GetInstance builds a new dialog.
void CSessionDialog::DeleteInstance() {
    instance_.reset();
}

CSessionDialog::CSessionDialog() : QDialog(nullptr) {
    setWindowTitle(QStringLiteral("接続中"));
    auto* text = Named<QLabel>("text", this, QStringLiteral("セッションに接続中です"));
    auto* cancel = Named<QPushButton>("2", this, QStringLiteral("キャンセル"));
    // Enter must not cancel the search: no button takes it.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text, 0, Qt::AlignCenter);
    layout->addLayout(row);
    setMinimumWidth(240);
}

CSessionDialog::~CSessionDialog() {
    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // first.
    StopWorker();
}

bool CSessionDialog::Run(PellumApplication& application) {
    // Lives on this stack frame while the worker holds a pointer to it, so the worker must be
    // joined before the call returns.
    PellumSetupApplication setup(application);
    return Run(setup);
}

bool CSessionDialog::Run(SetupApplication& application) {
    application_ = &application;
    // Raised before the worker starts, so actions still queued from an earlier search no longer
    // match.
    ++run_;
    found_ = false;
    StartWorker();
    const int result = exec();
    // Whatever happens below, the worker is gone and the handles of this run are dropped.
    StopWorker();
    DirectPlay& play = application.GetDirectPlay();
    // Being a destructor, the clean-up also runs when ConnectSession throws and the exception
    // leaves this method.
    struct Forget {
        CSessionDialog& dialog;
        ~Forget() {
            dialog.sessions_.clear();
            dialog.chosen_ = nullptr;
            dialog.found_ = false;
        }
    } forget{*this};

    if (result != QDialog::Accepted) {
        // A session chosen just as the search was cancelled began a connect phase that no join
        // will end; left open, it would keep every later search from seeing its hosts.
        if (found_) {
            play.EndConnectSession(false);
        }
        application.SetNextStep(SetupStep::kGameDialog);
        return true;
    }
    SetupFlags::host = false;
    // Each path ends the connect phase the worker began: with false before the exception is passed
    // on, with true once connected.
    try {
        play.ConnectSession(*chosen_);
    } catch (...) {
        play.EndConnectSession(false);
        throw;
    }
    play.EndConnectSession(true);
    PellumConfig::GetInstance()->handicap = CConfigSheet::GetInstance()->GetRulePage().handicap;
    application.SetNextStep(SetupStep::kPlayerDialog);
    return true;
}

void CSessionDialog::accept() {
    // Keeps the dialog from closing as accepted while chosen_ is still null.
    if (!found_) {
        return;
    }
    QDialog::accept();
}

void CSessionDialog::reject() {
    // The worker is stopped before the enumeration is cancelled, so it is no longer polling by
    // then. Run's own StopWorker afterwards finds nothing to join and returns.
    StopWorker();
    if (application_ != nullptr) {
        application_->GetDirectPlay().CancelSessionEnum();
    }
    QDialog::reject();
}

void CSessionDialog::StartWorker() {
    // Any earlier thread must be joined before the flags are reset, and assigning to a joinable
    // std::thread would end the program.
    StopWorker();
    stopFlag = false;
    sessions_.clear();
    chosen_ = nullptr;
    {
        std::lock_guard lock(mutex_);
        workerDone_ = false;
    }
    worker_ = std::thread(&CSessionDialog::Worker, this, application_, run_.load());
}

void CSessionDialog::Worker(SetupApplication* application, unsigned run) {
    LOG_LINE(kLogStep, u"CSessionDialog Thread 開始");
    DirectPlay& play = application->GetDirectPlay();
    try {
        play.EnumSessions();
        while (!stopFlag) {
            play.ExpireSessions();
            sessions_.clear();
            if (play.GetSessions(sessions_) && !sessions_.empty()) {
                play.StartConnectSession();
                // Set before found_, which tells accept and Run that there is a session to use.
                chosen_ = sessions_.front();
                found_ = true;
                Post(run, [this] { accept(); });
                break;
            }
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, kPollInterval, [this] { return stopFlag.load(); });
        }
    } catch (const myexception& error) {
        const std::u16string text = error.what();
        // The text is captured by value because the exception is gone by the time the GUI thread
        // runs this.
        Post(run, [this, text] {
            ShowShellMessage(this, text);
            reject();
        });
    }
    LOG_LINE(kLogStep, u"CSessionDialog Thread 終了");
    std::lock_guard lock(mutex_);
    workerDone_ = true;
    wake_.notify_all();
}

void CSessionDialog::StopWorker() {
    if (!worker_.joinable()) {
        return;
    }
    {
        std::unique_lock lock(mutex_);
        // Changed under the mutex the worker waits with, so the change cannot fall between its
        // test and its sleep. The worker wakes at once and does not sit out the 500 ms.
        stopFlag = true;
        wake_.notify_all();
        if (!wake_.wait_for(lock, kStopWait, [this] { return workerDone_; })) {
            LOG_LINE(kLogFailure, u"CSessionDialog: スレッドの終了を待っています");
        }
    }
    // The lock is released by now; the worker needs it to set workerDone_, and holding it here
    // would block both threads.
    worker_.join();
}

void CSessionDialog::Post(unsigned run, std::function<void()> action) {
    // Queued, not blocking, because the GUI thread may itself be waiting in StopWorker for this
    // worker.
    QMetaObject::invokeMethod(
        this,
        [this, run, action = std::move(action)] {
            // An action posted by run 3 is dropped once run_ is 4, and one that arrives after the
            // dialog has closed is dropped as well.
            if (run == run_ && isVisible()) {
                action();
            }
        },
        Qt::QueuedConnection);
}
