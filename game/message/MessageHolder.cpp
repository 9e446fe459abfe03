// Every game message of a session with its sender, in arrival order, and the replay file.
#include "game/message/MessageHolder.h"

#include "common/foundation/CRC.h"
#include "common/foundation/FileCoderCompress.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/version/PellumConst.h"
#include "game/message/ReplayReader.h"

#include <streambuf>
#include <string>
#include <vector>

namespace {

// A read-only stream buffer over bytes that live elsewhere (no copy of a large replay).
class ViewBuffer final : public std::streambuf {
public:
    // setg takes non-const pointers, hence the cast, though reading writes nothing. The get area
    // spans all the bytes at once and nothing refills it, so a reader meets end of file right
    // after them. The bytes must outlive the buffer.
    ViewBuffer(const char* data, std::size_t size) {
        char* start = const_cast<char*>(data);
        setg(start, start, start + size);
    }
};

// Shifting the unsigned value keeps negative numbers well defined and fixes the order on every
// host: 203 becomes 00 00 00 CB.
void AppendBigEndian(std::string& bytes, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    bytes.append(b, 4);
}

void AppendLittleEndian(std::string& bytes, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    bytes.append(b, 4);
}

// CRC-16/X-25 of the first `count` bytes.
std::int32_t CheckValue(const std::string& bytes, std::size_t count) {
    return CRC().Compute(bytes.data(), count);
}

} // namespace

void MessageHolder::Add(int senderId, const GameMessage& message) {
    NamedLockGuard guard(lock_, __FILE__);
    records_.push_back(Record{senderId, message});
}

void MessageHolder::Clear() {
    records_.clear();
    started_ = false;
    position_ = 0;
}

// The position stays at the end once it gets there, so a record added later is what the following
// call yields.
const GameMessage* MessageHolder::Next(int& senderId) {
    if (!started_) {
        started_ = true;
        position_ = 0;
    }
    if (position_ >= records_.size()) {
        senderId = 0;
        return nullptr;
    }
    const Record& record = records_[position_++];
    senderId = record.senderId;
    return &record.message;
}

// Takes no lock, and appending to a deque invalidates its iterators, so `visit` must not add to or
// clear this holder.
void MessageHolder::ForEach(
    const std::function<void(int senderId, const GameMessage& message)>& visit) const {
    for (const Record& record : records_) {
        visit(record.senderId, record.message);
    }
}

void MessageHolder::Save(std::ostream& output) {
    NamedLockGuard guard(lock_, __FILE__);
    std::string content;
    AppendBigEndian(content, PellumConst::GetInstance()->EffectiveVersion());
    for (const Record& record : records_) {
        AppendBigEndian(content, record.senderId);
        AppendBigEndian(content, record.message.GetKind());
        // The reader steps over the fields by this length, so it has to equal four times the field
        // count written below: 3 fields need 12, making a record of 24 bytes.
        AppendBigEndian(content, record.message.GetByteCount());
        const std::int32_t* fields = record.message.GetFields();
        for (std::size_t i = 0; i < record.message.GetFieldCount(); ++i) {
            AppendLittleEndian(content, fields[i]);
        }
    }
    // The check value is computed before the append changes the content, so it covers everything
    // but itself. An empty holder gives 4 bytes of version and 4 of check value.
    AppendBigEndian(content, CheckValue(content, content.size()));
    ViewBuffer view(content.data(), content.size());
    std::istream input(&view);
    FileCoderCompress().Encode(input, output);
}

void MessageHolder::Load(std::istream& input, std::size_t maxContentBytes) {
    ReplayReader reader;
    // Inflating comes before the iterator is reset, so a stream refused here leaves the playback
    // position alone.
    reader.Inflate(input, maxContentBytes);
    started_ = false;
    position_ = 0;
    // Needed before the loop: until the version is read, the reader's Next only returns false.
    reader.ReadVersion();
    ReplayReader::Record record;
    while (reader.Next(record)) {
        // Well formed already: the reader has left out the records that are not.
        records_.push_back(Record{
            record.senderId, GameMessage::FromWellFormed(record.kind, record.fields, record.fieldCount)});
    }
}
