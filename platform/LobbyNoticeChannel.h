// The notice channel between the lobby and the games it starts: where its sockets live, the
// round-start notice, and the one place that chooses each end's implementation.
#pragma once

#include "platform/LobbyNoticeListener.h"
#include "platform/LobbyNoticeSender.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace platform::LobbyNoticeChannel {

// The most bytes a listener takes of one notice; the rest of a longer one is dropped.
inline constexpr std::size_t kMaxNoticeBytes = 1024;
// The longest a sender waits for the lobby (connecting and sending together).
inline constexpr std::chrono::milliseconds kSendLimit{1000};
// The longest a listener waits for the bytes of one connected notice.
inline constexpr std::chrono::milliseconds kReceiveLimit{1000};

// The game's round-start notice: the UTF-16LE text "gamestart" with its terminating zero (20 bytes).
std::string GameStartNotice();

// The folder of the lobby sockets: $XDG_RUNTIME_DIR when it is an absolute path to a folder owned
// by the user that no one else may enter; else /tmp/quellan-<uid>, made with mode 0700 when
// missing and used only when it is such a folder (not a link, the user's, 0700). Empty, with the
// reason in `failure`, when neither will do.
std::string SocketFolder(std::string& failure);

// The socket of the lobby with `id` in `folder`.
std::string SocketPath(const std::string& folder, int id);

// The lobby id of the game's "/lobby" option, read as a decimal number the way the game reads
// numbers (leading blanks, an optional sign, digits up to the first other character): text that
// is no number gives 0, which names no lobby.
int IdFromOption(const std::u16string& option);

// The lobby's listener under the id of this process, in SocketFolder(); the null listener (id 0)
// when the channel cannot be made, with the reason logged at level 1. `receiver` as
// LobbyNoticeListener::Receiver.
std::unique_ptr<LobbyNoticeListener> OpenListener(LobbyNoticeListener::Receiver receiver);

// The game's sender to the lobby of the "/lobby" option `option`: the null sender when the option
// reads as 0 or the socket folder cannot be had (logged at level 1).
std::unique_ptr<LobbyNoticeSender> OpenSender(const std::u16string& option);

} // namespace platform::LobbyNoticeChannel
