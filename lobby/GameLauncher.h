// Starting the game program for a match that the server announced, following it until it ends,
// and passing its round-start notices on to the server.
#pragma once

#include "platform/LobbyNoticeListener.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class LobbyConnect;

// The game is started only after the user's own request (RequestHost, RequestConnect: the Host
// and Connect commands sent "host" or "connect") and never while a game started here runs; each
// request allows one launch. The game program is the game profile's program in the lobby's own
// folder, started without a shell with the arguments {"/lobby", id, "/host"} or {"/lobby", id,
// "/connect", address}, where id is the lobby's notice channel (0 when it has none) and address a
// plain network address (GameAddress; any other is refused, "gameover" is sent and the user is
// told). Without a game profile nothing happens.
//
// A launch thread starts the game (CommandExec), marks the lobby as playing, waits for the game
// without limit, then sends "gameover" and "change"; when the game cannot be started it sends
// "gameover" and tells why. Its messages are shown by the user-interface thread. The notice
// channel's listener hands each notice over to the user-interface thread; the round-start notice
// sends "gamestart".
//
// All operations: user-interface thread. The object belongs to the frame; when it goes, a launch
// thread still waiting for its game runs on without touching the connection or the frame.
class GameLauncher final {
public:
    // Shows a message box over the lobby window (user-interface thread).
    using ShowMessage = std::function<void(const std::u16string& text)>;

    // `connection` and `context` (the frame, whose thread runs the handovers) outlive the object;
    // `programFolder` is the folder the game program is taken from (with its closing separator).
    // `listen`: open the notice channel (the lobby's own folder for its socket); false gives the
    // lobby no channel (id 0).
    GameLauncher(LobbyConnect& connection, QObject& context, ShowMessage showMessage,
                 std::u16string programFolder, bool listen = true);
    ~GameLauncher();
    GameLauncher(const GameLauncher&) = delete;
    GameLauncher& operator=(const GameLauncher&) = delete;

    // The user sent "host" or "connect": the server's answer may start one game.
    void RequestHost() { hostRequested_ = true; }
    void RequestConnect() { connectRequested_ = true; }

    // The server named the user as host.
    void OnHost();
    // The server named the user as joining the host at `address`.
    void OnConnect(const std::u16string& address);
    // A notice from the game: "gamestart" (the UTF-16 text with its zero, at the start of at least
    // 20 bytes) sends "gamestart" to the server; anything else is ignored.
    void OnNotice(const std::string& bytes);

    // A game started here is running.
    bool IsPlaying() const;
    // The id the game is given with "/lobby"; 0 when the lobby has no notice channel.
    int LobbyId() const;

private:
    struct Shared;

    // Without a game profile, false. Else true, taking the request, only when `requested` is set
    // and no game runs; a refusal is logged.
    bool TakeRequest(bool& requested, std::u16string_view what);
    void Launch(std::vector<std::u16string> arguments);
    static void RunGame(std::shared_ptr<Shared> shared, std::u16string program,
                        std::vector<std::u16string> arguments);

    std::shared_ptr<Shared> shared_;
    const std::u16string programFolder_;
    std::unique_ptr<platform::LobbyNoticeListener> listener_;
    bool hostRequested_ = false;
    bool connectRequested_ = false;
};
