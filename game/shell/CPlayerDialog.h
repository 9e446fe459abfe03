// The player list "プレイヤー": the set-up step of network play that shows who has joined and the
// game's information until the players are complete.
#pragma once

#include "game/core/CState.h"

#include <QDialog>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QListWidget;
class QPlainTextEdit;
class SetupApplication;

// The text "メンバーが揃ったら OK を押して下さい", the player list "1006", the read-only game
// information "1029" under "ゲーム情報", OK ("1") and "終了" ("2"). A refresh thread looks at the
// roster every 500 ms; when it changed it shows the names, sends the game information to the
// peers when that changed, and rebuilds the information text: the host's name and addresses
// (TCP/IP only), whether the word list counts for the net ranking, and the rule's description.
// OK and "終了" do nothing until the first refresh was shown.
//
// Threads: the dialog and Run on the GUI thread. The refresh thread reads the roster through the
// application and posts the names and a copy of the text to the dialog, so the dialog never reads
// what the thread is building and may wait for it. The thread is always joined before Run
// returns.
//
// One process-wide object (GetInstance), deleted at the game application's release.
class CPlayerDialog final : public QDialog, public CState {
    Q_OBJECT

public:
    static CPlayerDialog* GetInstance();
    static void DeleteInstance();

    CPlayerDialog();
    ~CPlayerDialog() override;

    // The step. OK starts the round and sends the game information once more (true, the chain is
    // done); "終了" ends the program (false).
    // What the application's start of the session throws leaves it.
    bool Run(SetupApplication& application);
    // The same step in the game application's chain.
    bool Run(PellumApplication& application) override;

    // The game information as the dialog shows it (GUI thread), lines ended by "\r\n".
    std::u16string information;
    // Set to end the refresh thread; cleared when it starts.
    std::atomic<bool> stopFlag{false};
    // This machine's name and numeric addresses (TCP/IP only), found when the dialog opens.
    std::u16string localHostName;
    std::vector<std::u16string> localAddresses;
    // Set once a refresh was made; never cleared, so a later showing takes OK at once.
    std::atomic<bool> ready{false};

public slots:
    void accept() override;
    void reject() override;

private:
    // Finds the local addresses and starts the refresh thread.
    void Init();
    void Refresh(SetupApplication* application, unsigned run, bool tcpIp);
    std::u16string BuildInformation(SetupApplication& application, bool tcpIp) const;
    // Shows the names and the information text the refresh thread handed over.
    void Show(const std::vector<std::u16string>& names, const std::u16string& text);
    // Ends the dialog with `result` once it is ready: the thread stopped, the roster marked as
    // changed so that the next showing refreshes at once.
    void Close(int result);
    // Sets the stop flag, waits up to 3000 ms for the thread to end (logged when it is late),
    // then joins it.
    void StopThread();

    static std::unique_ptr<CPlayerDialog> instance_;

    SetupApplication* application_ = nullptr;
    std::atomic<unsigned> run_{0};
    QListWidget* list_;
    QPlainTextEdit* informationEdit_;

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool threadDone_ = true; // guarded by mutex_
};
