// What the lobby connection tells the lobby's window: chat and system lines, list changes, match
// launches, alerts and message boxes.
#pragma once

#include <string>

// The connection calls these from its receive and keep-alive threads, and from the thread of a
// command (Logout, a failed send), always while it holds its "Lobby" lock. An implementation must
// therefore return at once: it queues the notice to the user-interface thread (a queued call) and
// neither takes the "Lobby" lock nor shows anything itself. Text parameters are the notice's own
// copies. The window, handling a queued notice later, reads the member and room lists through
// LobbyConnect's copies or under its lock. The window owns the implementation and keeps it alive
// while the connection may call it.
class LobbyNotifier {
public:
    // The colour of system lines: grey.
    static constexpr int kSystemColour = 0x808080;

    LobbyNotifier() = default;
    virtual ~LobbyNotifier() = default;
    LobbyNotifier(const LobbyNotifier&) = delete;
    LobbyNotifier& operator=(const LobbyNotifier&) = delete;

    // A chat line, in the speaker's colour (0x00BBGGRR).
    virtual void AddString(int colour, std::u16string line) = 0;
    // A system line (kSystemColour), shown only when the user wants system lines.
    virtual void AddSystemString(int colour, std::u16string line) = 0;
    // The member list changed.
    virtual void UpdateMember() = 0;
    // The room list changed.
    virtual void UpdateRoom() = 0;
    // The server announced that the user hosts a match: start the game as host.
    virtual void Host() = 0;
    // The server announced that the user joins a match: start the game joining `address`.
    virtual void Connect(std::u16string address) = 0;
    // A line that may deserve the user's attention (sound, window flash).
    virtual void Alert(std::u16string line) = 0;
    // A message box with an OK button: the server's "error" text, or the failure that ended the
    // receive thread. Shown by the user-interface thread, never by the caller's.
    virtual void ShowMessage(std::u16string text) = 0;
};
