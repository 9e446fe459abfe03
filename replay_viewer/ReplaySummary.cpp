// One replay file as the replay list shows it: name, size, date, playing time and players.
#include "replay_viewer/ReplaySummary.h"

#include "common/foundation/DiskItem.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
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
    explicit DescriptorBuffer(int descriptor) : descriptor_(descriptor) {}
    ~DescriptorBuffer() override { ::close(descriptor_); }
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        ssize_t count;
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
    std::array<char, 65536> buffer_{};
};

// The file opened for reading when it is a regular file. Opening does not wait (a named pipe
// would wait for a writer), and anything but a regular file is left unread.
std::optional<int> OpenRegularFile(const std::u16string& path) {
    const int descriptor = ::open(ToSystemPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    return descriptor;
}

struct PlayerEntry {
    int id = 0;
    std::u16string name;
    int methodId = -1;
    std::int64_t realTimeMs = 0;
};

} // namespace

ReplaySummary ReplaySummary::FromFile(const DiskItem& file, const std::u16string& folder,
                                      std::size_t maxContentBytes) {
    ReplaySummary summary;
    const std::u16string path = file.GetName();
    std::size_t skip = folder.size();
    if (skip < path.size() && !folder.empty() && folder.back() != u'/' && folder.back() != u'\\') {
        ++skip; // the separator after the folder
    }
    summary.name = path.substr(std::min(skip, path.size()));
    summary.sizeKiB = static_cast<std::uint32_t>((std::uint64_t{file.size} + 1023) / 1024);
    summary.date = file.lastWriteTime;

    MessageHolder holder;
    if (const std::optional<int> descriptor = OpenRegularFile(path)) {
        DescriptorBuffer buffer(*descriptor);
        std::istream input(&buffer);
        try {
            holder.Load(input, maxContentBytes);
        } catch (const myexception&) {
            // A damaged or unreadable replay is listed with the records read before the failure.
        }
    }
    summary.ReadRecords(holder);
    return summary;
}

void ReplaySummary::ReadRecords(MessageHolder& holder) {
    std::vector<PlayerEntry> entries;
    int sender = 0;
    while (const GameMessage* message = holder.Next(sender)) {
        switch (message->GetKind()) {
        case GameMessage::typeAddPlayer:
            entries.push_back(PlayerEntry{sender, message->GetAddPlayerName()});
            break;
        case GameMessage::typePlayerInfo: {
            const GameMessage::PlayerInfoFields info = message->GetPlayerInfo();
            for (PlayerEntry& entry : entries) {
                if (entry.id == sender) {
                    if (info.hasMethod) {
                        entry.methodId = info.methodId;
                    }
                }
            }
            break;
        }
        case GameMessage::typeAction: {
            const int realTime = message->GetAction().realTime;
            for (PlayerEntry& entry : entries) {
                if (entry.id == sender) {
                    entry.realTimeMs += realTime;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    players.clear();
    totalMs = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        players.push_back(entries[i].name + u"(" + InputMethodName(entries[i].methodId) + u")");
        totalMs = i == 0 ? entries[i].realTimeMs : std::max(totalMs, entries[i].realTimeMs);
    }
}

std::u16string ReplaySummary::SizeText() const {
    return IntToString(static_cast<int>(sizeKiB)) + u" KB";
}

std::u16string ReplaySummary::DateText() const {
    return date.Format(u"/", u":");
}

std::u16string ReplaySummary::TimeText() const {
    // Whole seconds, rounded down.
    const std::int64_t whole = totalMs >= 0 ? totalMs / 1000 : -((-totalMs + 999) / 1000);
    const std::string seconds = std::to_string(whole);
    return std::u16string(seconds.begin(), seconds.end()) + u" 秒";
}

std::u16string ReplaySummary::InputMethodName(int id) {
    static constexpr std::array<const char16_t*, 5> kNames = {u"Qwerty", u"JISかな", u"NICOLA", u"50音かな",
                                                              u"Dvorak"};
    return id >= 0 && id < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(id)] : u"";
}
