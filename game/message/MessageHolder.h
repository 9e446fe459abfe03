// Every game message of a session with its sender, in arrival order, and the replay file.
#pragma once

#include "common/foundation/NamedLock.h"
#include "game/message/GameMessage.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <ostream>

// Replay file: one zlib stream (RFC 1950, deflate level 6, 15-bit window) whose inflated content
// is
//   version      int32, big-endian: the effective version when the file was written
//   records      each: sender id, kind and L (int32 big-endian each), then the L bytes of the
//                message's fields, every field int32 little-endian (the in-memory order)
//   check value  int32, big-endian: CRC-16/X-25 of every byte before it (upper 16 bits zero)
// There is no record count: the records end where no whole record header (12 bytes) is left.
// The stored check value is then the next 4 bytes, which are the last 4 in a whole file (see Load
// for the other tails). The replay viewer reads the same file with Load. The game records no
// sender id 0; playback takes it as the end.
//
// Threads: Add may be called from any thread (the session's receive threads, the exec thread)
// and takes the holder's lock "MessageHolder". Save takes it too, so a message arriving at
// shut-down is either saved whole or not at all. Load, Next and Clear take no lock: Load runs
// before the replay thread starts (or in the viewer's loader on a holder of its own), Next only
// on the replay thread, Clear only when no other thread uses the holder.
class MessageHolder {
public:
    // The most inflated bytes Load accepts (256 MiB, some thirteen hours of a four-player
    // session): a small hostile file cannot inflate to gigabytes.
    static constexpr std::size_t kMaxContentBytes = std::size_t{256} << 20;

    MessageHolder() : lock_(u"MessageHolder") {}
    MessageHolder(const MessageHolder&) = delete;
    MessageHolder& operator=(const MessageHolder&) = delete;
    virtual ~MessageHolder() { Clear(); }

    // Appends a copy of the message with the id of the player it belongs to.
    void Add(int senderId, const GameMessage& message);

    // Frees every record and resets the replay iterator.
    void Clear();

    // The replay iterator: the first call after construction, Clear or Load yields the first
    // record, each call the next one. Sets `senderId` and returns the message, which stays the
    // holder's and lives until Clear. At the end: sender id 0 and null, again and again.
    const GameMessage* Next(int& senderId);

    // Calls `visit` with every record in order, leaving the replay iterator where it is (the
    // replay start looks the records over before the replay thread iterates them).
    void ForEach(const std::function<void(int senderId, const GameMessage& message)>& visit) const;

    // Writes the whole holder as a replay file (the effective version of PellumConst). The
    // replay writer saves through
    // ReplaceFileSafely(name, name + u".tmp", [&](std::ostream& out) { holder.Save(out); }).
    // Throws FileCoder::exec_error when the stream refuses a write.
    void Save(std::ostream& output);

    // Reads a replay file with ReplayReader and appends its records (the replay list reads its
    // summaries with the same reader, so both take the same records from any file). A version
    // above the build's own (203) is refused before any record is read; a lower version than the
    // effective one lowers the effective version (PellumConst) for the rest of the run. A record
    // whose kind or field layout is not that of a well-formed message is skipped (and logged), as
    // a received one would be. A zlib stream cut short is read as far as it goes; its content is
    // then judged like any other. After the last record (where fewer than 12 bytes are left):
    //   0 to 3 bytes    "File Error."
    //   4 to 7 bytes    the first 4 are the stored check value, compared with the CRC of the
    //                   whole content but its last 4 bytes
    //   8 to 11 bytes   "File Error."
    // Failures, after which the records read so far stay in the holder (the replay viewer shows
    // them; the game refuses the file):
    //   FileCoder::exec_error with zlib's text   the zlib stream is damaged
    //   file_error "File Error."                 the content ends where a version, a record
    //                                            header or a record's fields should be
    //   file_error kNewerVersionText             the version is above 203
    //   file_error kInvalidDataText              a record length that is negative or no
    //                                            multiple of 4, a check value that differs,
    //                                            or more than `maxContentBytes` inflated
    // The game and the viewer use the default bound.
    void Load(std::istream& input, std::size_t maxContentBytes = kMaxContentBytes);

    static constexpr char16_t kNewerVersionText[] =
        u"新しいバージョンで作成されたリプレイデータです。\n最新バージョンのQuellanで再生させて下さい。";
    static constexpr char16_t kInvalidDataText[] = u"リプレイデータが不正です。";

private:
    struct Record {
        std::int32_t senderId;
        GameMessage message;
    };

    // A deque keeps every record where it is while more are appended, so what Next returned
    // stays valid.
    std::deque<Record> records_;
    bool started_ = false;
    std::size_t position_ = 0;
    NamedLock lock_;
};
