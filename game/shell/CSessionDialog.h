// The session search "接続中": the set-up step that finds a network game and joins it.
#pragma once

#include "game/core/CState.h"

#include <QDialog>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class SetupApplication;
struct SessionInfo;

// A dialog with the text "セッションに接続中です" and one button "キャンセル", shown while a
// search worker asks for hosts (at the host address set before, or by a broadcast) every 500 ms.
// The first session found is joined: the worker begins the connect phase and posts OK to the
// dialog; Run then joins on the dialog's thread and goes on to the player list. Cancel, Escape or
// a failed search (its text shown) goes back to the game-mode dialog. Enter does nothing.
//
// Threads: the dialog and Run on the GUI thread; the worker only calls the peer-session part's
// search operations and posts what it shows (OK, a message box, the closing) to the dialog, so
// the GUI thread may wait for it. The worker is always joined before Run returns.
//
// One process-wide object (GetInstance), deleted at the game application's release.
class CSessionDialog final : public QDialog, public CState {
    Q_OBJECT

public:
    static CSessionDialog* GetInstance();
    static void DeleteInstance();

    CSessionDialog();
    ~CSessionDialog() override;

    // The step. A join that fails (DirectPlay::ConnectSession or EndConnectSession throwing
    // DirectX::exec_error) leaves it by that exception, after the connect phase ended.
    bool Run(SetupApplication& application);
    // The same step in the game application's chain.
    bool Run(PellumApplication& application) override;

    // Set to end the worker; cleared when a search starts.
    std::atomic<bool> stopFlag{false};

public slots:
    // OK only once the worker has chosen a session in this run.
    void accept() override;
    // Stops the worker, cancels the search and closes the dialog.
    void reject() override;

private:
    void StartWorker();
    void Worker(SetupApplication* application, unsigned run);
    // Sets the stop flag, waits up to 3000 ms for the worker to end (logged when it is late),
    // then joins it.
    void StopWorker();
    // Runs `action` on the GUI thread during run `run` of the dialog (dropped once that run is
    // over or the dialog is gone).
    void Post(unsigned run, std::function<void()> action);

    static std::unique_ptr<CSessionDialog> instance_;

    SetupApplication* application_ = nullptr;
    // Numbers the runs, so that what a worker posted late is not taken by a later run.
    std::atomic<unsigned> run_{0};
    // The sessions of the last fetch and the one chosen; written by the worker, read by the GUI
    // thread only after the worker was joined.
    std::vector<SessionInfo*> sessions_;
    SessionInfo* chosen_ = nullptr;
    // Set by the worker when it chose a session (the connect phase has begun).
    std::atomic<bool> found_{false};

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool workerDone_ = true; // guarded by mutex_
};
