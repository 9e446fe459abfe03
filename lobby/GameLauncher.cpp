// Starting the game program for a match that the server announced, following it until it ends,
// and passing its round-start notices on to the server.
#include "lobby/GameLauncher.h"

#include "common/desktop/CommandExec.h"
#include "common/foundation/StringHelper.h"
#include "lobby/GameAddress.h"
#include "lobby/GameProfile.h"
#include "lobby/LobbyConnect.h"
#include "lobby/UiText.h"
#include "platform/LobbyNoticeChannel.h"
#include "platform/LobbyNoticeListenerNull.h"
#include "platform/LogWriter.h"
#include "platform/myexception.h"

#include <QMetaObject>

#include <thread>

// What the launch threads and the listener share with the object, kept alive by them.
struct GameLauncher::Shared {
    std::mutex mutex;
    // Guarded by mutex: null once the launcher is gone.
    LobbyConnect* connection;
    QObject* context;
    ShowMessage showMessage;
    // Games started here that still run.
    std::atomic<int> playing{0};

    // Shows `text` from any thread, through the user-interface thread, while the launcher lives.
    void Show(std::u16string text) {
        std::lock_guard lock(mutex);
        if (context == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            context, [text = std::move(text), show = showMessage] { show(text); }, Qt::QueuedConnection);
    }
};

GameLauncher::GameLauncher(LobbyConnect& connection, QObject& context, ShowMessage showMessage,
                           std::u16string programFolder, bool listen)
    : shared_(std::make_shared<Shared>()), programFolder_(std::move(programFolder)) {
    shared_->connection = &connection;
    shared_->context = &context;
    shared_->showMessage = std::move(showMessage);
    if (!listen) {
        listener_ = std::make_unique<platform::LobbyNoticeListenerNull>();
        return;
    }
    // Each notice is handed over to the user-interface thread while the launcher lives.
    listener_ = platform::LobbyNoticeChannel::OpenListener([shared = shared_, this](std::string bytes) {
        std::lock_guard lock(shared->mutex);
        if (shared->context != nullptr) {
            // Run later on the user-interface thread, where the launcher may have gone meanwhile.
            QMetaObject::invokeMethod(
                shared->context,
                [this, shared, bytes = std::move(bytes)] {
                    if (shared->context != nullptr) {
                        OnNotice(bytes);
                    }
                },
                Qt::QueuedConnection);
        }
    });
}

GameLauncher::~GameLauncher() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->connection = nullptr;
        shared_->context = nullptr;
    }
    listener_.reset(); // its thread ends before the object goes
}

bool GameLauncher::IsPlaying() const {
    return shared_->playing > 0;
}

int GameLauncher::LobbyId() const {
    return listener_->Id();
}

bool GameLauncher::TakeRequest(bool& requested, std::u16string_view what) {
    if (shared_->connection->GetGameProfile() == nullptr) {
        return false;
    }
    if (!requested || IsPlaying()) {
        LOG_LINE(kLogFailure,
                 u"GameLauncher: " + std::u16string(what) +
                     u" announced without the user's request, or while a game runs; no game started");
        return false;
    }
    requested = false;
    return true;
}

void GameLauncher::OnHost() {
    if (TakeRequest(hostRequested_, u"host")) {
        Launch({u"/lobby", IntToString(LobbyId()), u"/host"});
    }
}

void GameLauncher::OnConnect(const std::u16string& address) {
    if (!TakeRequest(connectRequested_, u"join")) {
        return;
    }
    LobbyConnect& connection = *shared_->connection;
    if (!GameAddress::IsAcceptable(address)) {
        const std::u16string shown = address.size() > 64 ? address.substr(0, 64) + u"..." : address;
        LOG_LINE(kLogFailure, u"GameLauncher: host address refused[" + shown + u"]");
        try {
            connection.GameOver(); // the server no longer counts the user as joining
        } catch (const myexception&) {
        }
        shared_->showMessage(UiText(u"ホストのアドレスが正しくないため、ゲームを起動しません。\n[",
                                    u"The host's address is not valid; the game is not started.\n[")
                                 .toStdU16String() +
                             shown + u"]");
        return;
    }
    Launch({u"/lobby", IntToString(LobbyId()), u"/connect", address});
}

void GameLauncher::OnNotice(const std::string& bytes) {
    const std::string notice = platform::LobbyNoticeChannel::GameStartNotice();
    if (bytes.size() < notice.size() || bytes.compare(0, notice.size(), notice) != 0) {
        return;
    }
    try {
        shared_->connection->GameStart();
    } catch (const myexception& e) {
        shared_->showMessage(e.what());
    }
}

void GameLauncher::Launch(std::vector<std::u16string> arguments) {
    const std::u16string program = programFolder_ + shared_->connection->GetGameProfile()->GetProgramName();
    std::thread(RunGame, shared_, program, std::move(arguments)).detach();
}

void GameLauncher::RunGame(std::shared_ptr<Shared> shared, std::u16string program,
                           std::vector<std::u16string> arguments) {
    // Sends "gameover" then, after a game, "change", while the launcher lives.
    const auto report = [&](bool changed) {
        std::lock_guard lock(shared->mutex);
        if (shared->connection != nullptr) {
            shared->connection->GameOver();
            if (changed) {
                shared->connection->Change();
            }
        }
    };
    try {
        CommandExec exec;
        exec.Exec(program, arguments);
        {
            // Playing while the game runs, however the wait ends.
            struct Playing {
                std::atomic<int>& count;
                explicit Playing(std::atomic<int>& c) : count(c) { ++count; }
                ~Playing() { --count; }
            } playing(shared->playing);
            exec.Wait();
        }
        report(true);
    } catch (const myexception& failure) {
        try {
            report(false);
        } catch (const myexception&) {
            // the first failure is the one the user sees
        }
        shared->Show(failure.what());
    }
}
