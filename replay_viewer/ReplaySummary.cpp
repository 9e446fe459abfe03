// One replay file as the replay list shows it: name, size, date, playing time and players.
#include "replay_viewer/ReplaySummary.h"

#include "common/foundation/DiskItem.h"
#include "common/foundation/StringHelper.h"
#include "game/message/GameMessage.h"
#include "platform/myexception.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <istream>
#include <optional>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads a file through its descriptor, which it closes when it goes.
class DescriptorBuffer final : public std::streambuf {
public:
    // Takes over the descriptor: the destructor closes it, so the caller must not.
    explicit DescriptorBuffer(int descriptor) : descriptor_(descriptor) {}
    ~DescriptorBuffer() override { ::close(descriptor_); }
    // A copy would close the same descriptor a second time, by then perhaps reused for another
    // file.
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

protected:
    // Called by the stream when the bytes in hand are used up; refills the whole buffer and
    // returns its first byte without consuming it. A read error ends the input just as the end of
    // the file does, so the reader sees a cut file.
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        ssize_t count;
        // A signal can interrupt the read before any byte has arrived; that is not the end of the
        // file, so it is tried again.
        do {
            count = ::read(descriptor_, buffer_.data(), buffer_.size());
        } while (count < 0 && errno == EINTR);
        if (count <= 0) {
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
        return traits_type::to_int_type(*gptr());
    }

private:
    int descriptor_;
    // Lies inside the object, so a DescriptorBuffer in a local variable takes 64 KiB of its
    // thread's stack.
    std::array<char, 65536> buffer_{};
};

// The file opened for reading when it is a regular file. Opening does not wait (a named pipe
// would wait for a writer), and anything but a regular file is left unread.
std::optional<int> OpenRegularFile(const std::string& systemPath) {
    const int descriptor = ::open(systemPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat info {};
    // The check is made on the open descriptor and not on the path, so it holds for the very file
    // that will be read even if the path is replaced meanwhile.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    // From here on the caller owns the descriptor.
    return descriptor;
}

struct PlayerEntry {
    int id = 0;
    std::u16string name;
    // Stays -1 until a player information record comes; InputMethodName turns that into an empty
    // text, so the player is shown as "name()".
    int methodId = -1;
    std::int64_t realTimeMs = 0;
};

// The players of a replay and their playing times, record by record.
class PlayerTally {
public:
    // Applies one record to the entries. Order matters: information or action records that come
    // before their sender was added match no entry and leave no trace.
    void Take(int senderId, std::int32_t kind, const std::int32_t* fields, std::size_t count) {
        switch (kind) {
        case GameMessage::typeAddPlayer:
            entries_.push_back(PlayerEntry{senderId, GameMessage::AddPlayerNameOf(fields, count)});
            break;
        case GameMessage::typePlayerInfo:
            if (const std::optional<int> methodId = GameMessage::PlayerInfoMethodOf(fields, count)) {
                // Goes through all entries without stopping at the first match, since a sender
                // added twice has two entries and both must change. A later information record
                // replaces the earlier method.
                for (PlayerEntry& entry : entries_) {
                    if (entry.id == senderId) {
                        entry.methodId = *methodId;
                    }
                }
            }
            break;
        case GameMessage::typeAction: {
            const int realTime = GameMessage::ActionRealTimeOf(fields);
            for (PlayerEntry& entry : entries_) {
                if (entry.id == senderId) {
                    entry.realTimeMs += realTime;
                }
            }
            break;
        }
        default:
            break;
        }
    }

    // The player texts in the order the players were added, and the longest playing time.
    void Fill(ReplaySummary& summary) const {
        summary.players.clear();
        summary.totalMs = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            summary.players.push_back(entries_[i].name + u"(" +
                                      ReplaySummary::InputMethodName(entries_[i].methodId) + u")");
            // The first player's time is taken as it is, not compared with the initial 0, so times
            // of -500 and -300 give -300 and not 0.
            summary.totalMs =
                i == 0 ? entries_[i].realTimeMs : std::max(summary.totalMs, entries_[i].realTimeMs);
        }
    }

private:
    std::vector<PlayerEntry> entries_;
};

} // namespace

ReplaySummary ReplaySummary::FromFile(const DiskItem& file, const std::u16string& folder,
                                      std::size_t maxContentBytes) {
    ReplayReader reader;
    return FromFile(file, folder, reader, maxContentBytes);
}

ReplaySummary ReplaySummary::FromFile(const DiskItem& file, const std::u16string& folder,
                                      ReplayReader& reader, std::size_t maxContentBytes) {
    ReplaySummary summary;
    const std::u16string path = file.GetName();
    std::size_t skip = folder.size();
    // The name must not begin with a separator. With the folder "/r" and the path "/r/sub/a.qp"
    // skip goes from 2 to 3 and leaves "sub/a.qp"; with "/r/" it is 3 already. An empty folder
    // keeps the whole path.
    if (skip < path.size() && !folder.empty() && folder.back() != u'/' && folder.back() != u'\\') {
        ++skip; // the separator after the folder
    }
    // substr throws when the start lies beyond the end, hence the min; a path no longer than the
    // folder gives an empty name.
    summary.name = path.substr(std::min(skip, path.size()));
    summary.nameExact = file.IsNameExact();
    // Rounds up: 0 bytes give 0, 1 and 1024 give 1, 1025 gives 2. The sum is made in 64 bits so
    // that adding 1023 cannot wrap a 32-bit size.
    summary.sizeKiB = static_cast<std::uint32_t>((std::uint64_t{file.size} + 1023) / 1024);
    summary.date = file.lastWriteTime;

    PlayerTally tally;
    // A file that cannot be opened leaves the tally empty; the name, size and date set above are
    // still returned.
    if (const std::optional<int> descriptor = OpenRegularFile(file.GetSystemPath())) {
        // Declared before the stream that uses it, so it is destroyed after it; the descriptor is
        // closed on leaving this block, also when an exception passes through.
        DescriptorBuffer buffer(*descriptor);
        std::istream input(&buffer);
        try {
            reader.Inflate(input, maxContentBytes);
            reader.ReadVersion();
            ReplayReader::Record record;
            while (reader.Next(record)) {
                // The tally copies the name and the numbers it needs, so nothing in the summary
                // points into the reader's memory once the next record is read.
                tally.Take(record.senderId, record.kind, record.fields, record.fieldCount);
            }
        } catch (const myexception&) {
            // A damaged or unreadable replay is listed with the records read before the failure.
        }
    }
    tally.Fill(summary);
    return summary;
}

void ReplaySummary::ReadRecords(MessageHolder& holder) {
    PlayerTally tally;
    int sender = 0;
    while (const GameMessage* message = holder.Next(sender)) {
        tally.Take(sender, message->GetKind(), message->GetFields(), message->GetFieldCount());
    }
    // Replaces only the players and the playing time; name, size and date stay as they were.
    tally.Fill(*this);
}

std::u16string ReplaySummary::SizeText() const {
    return IntToString(static_cast<int>(sizeKiB)) + u" KB";
}

std::u16string ReplaySummary::DateText() const {
    return date.Format(u"/", u":");
}

// Integer division cuts towards zero, so negative times need the other branch: 1999 ms gives 1,
// while -1500 ms gives -((1500 + 999) / 1000) = -2.
std::u16string ReplaySummary::TimeText() const {
    // Whole seconds, rounded down.
    const std::int64_t whole = totalMs >= 0 ? totalMs / 1000 : -((-totalMs + 999) / 1000);
    const std::string seconds = std::to_string(whole);
    // The digits and the minus sign are ASCII, so widening them one by one gives correct UTF-16.
    return std::u16string(seconds.begin(), seconds.end()) + u" 秒";
}

std::u16string ReplaySummary::InputMethodName(int id) {
    static constexpr std::array<const char16_t*, 5> kNames = {u"Qwerty", u"JISかな", u"NICOLA", u"50音かな",
                                                              u"Dvorak"};
    // Ids can come straight from a replay's records, so the range is checked before indexing.
    return id >= 0 && id < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(id)] : u"";
}
