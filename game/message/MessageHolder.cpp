// Every game message of a session with its sender, in arrival order, and the replay file.
#include "game/message/MessageHolder.h"

#include "common/foundation/CRC.h"
#include "common/foundation/FileCoderCompress.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/file_error.h"
#include "common/version/PellumConst.h"

#include <algorithm>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// A read-only stream buffer over bytes that live elsewhere (no copy of a large replay).
class ViewBuffer final : public std::streambuf {
public:
    ViewBuffer(const char* data, std::size_t size) {
        char* start = const_cast<char*>(data);
        setg(start, start, start + size);
    }
};

// An output stream buffer that appends to a string and refuses every byte beyond `limit`.
class BoundedSink final : public std::streambuf {
public:
    BoundedSink(std::string& target, std::size_t limit) : target_(target), limit_(limit) {}
    bool Exceeded() const { return exceeded_; }

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        const std::size_t room = limit_ - target_.size();
        const std::size_t taken = std::min(room, static_cast<std::size_t>(count));
        target_.append(bytes, taken);
        if (taken < static_cast<std::size_t>(count)) {
            exceeded_ = true;
        }
        return static_cast<std::streamsize>(taken);
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

private:
    std::string& target_;
    const std::size_t limit_;
    bool exceeded_ = false;
};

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

std::int32_t BigEndianAt(const std::string& bytes, std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<std::int32_t>(std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                     std::uint32_t{b[2]} << 8 | std::uint32_t{b[3]});
}

std::int32_t LittleEndianAt(const std::string& bytes, std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<std::int32_t>(std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 |
                                     std::uint32_t{b[1]} << 8 | std::uint32_t{b[0]});
}

// CRC-16/X-25 of the first `count` bytes.
std::int32_t CheckValue(const std::string& bytes, std::size_t count) {
    ViewBuffer view(bytes.data(), count);
    std::istream stream(&view);
    return CRC().Compute(stream);
}

// Sizes of the file's parts.
constexpr std::size_t kIntBytes = 4;
constexpr std::size_t kRecordHeaderBytes = 12;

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
        AppendBigEndian(content, record.message.GetByteCount());
        const std::int32_t* fields = record.message.GetFields();
        for (std::size_t i = 0; i < record.message.GetFieldCount(); ++i) {
            AppendLittleEndian(content, fields[i]);
        }
    }
    AppendBigEndian(content, CheckValue(content, content.size()));
    ViewBuffer view(content.data(), content.size());
    std::istream input(&view);
    FileCoderCompress().Encode(input, output);
}

void MessageHolder::Load(std::istream& input, std::size_t maxContentBytes) {
    std::string content;
    {
        BoundedSink sink(content, maxContentBytes);
        std::ostream inflated(&sink);
        try {
            FileCoderCompress().Decode(input, inflated);
        } catch (const FileCoder::exec_error&) {
            if (sink.Exceeded()) {
                throw file_error(kInvalidDataText);
            }
            throw;
        }
    }
    started_ = false;
    position_ = 0;

    const std::size_t size = content.size();
    if (size < kIntBytes) {
        throw file_error();
    }
    Version& version = PellumConst::GetInstance()->GetVersion();
    const std::int32_t fileVersion = BigEndianAt(content, 0);
    if (fileVersion > version.GetCurrentVersion()) {
        throw file_error(kNewerVersionText);
    }
    version.LowerEffectiveVersion(fileVersion);

    // Records follow as long as a whole record header can be read. What follows the last record
    // decides: fewer than 4 bytes is no check value; 4 to 7 bytes hold it in their first 4 (a
    // record whose kind cannot be read was the check value); 8 to 11 bytes are a record header
    // without its length.
    std::size_t at = kIntBytes;
    std::size_t checkAt = 0;
    for (;;) {
        const std::size_t left = size - at;
        if (left < kIntBytes) {
            throw file_error();
        }
        if (left < 2 * kIntBytes) {
            checkAt = at;
            break;
        }
        if (left < kRecordHeaderBytes) {
            throw file_error();
        }
        const std::int32_t senderId = BigEndianAt(content, at);
        const std::int32_t kind = BigEndianAt(content, at + 4);
        const std::int32_t length = BigEndianAt(content, at + 8);
        at += kRecordHeaderBytes;
        if (length < 0 || length % 4 != 0) {
            throw file_error(kInvalidDataText);
        }
        if (static_cast<std::size_t>(length) > size - at) {
            throw file_error();
        }
        std::vector<std::int32_t> fields(static_cast<std::size_t>(length) / kIntBytes);
        for (std::int32_t& field : fields) {
            field = LittleEndianAt(content, at);
            at += kIntBytes;
        }
        // A record that is no well-formed message is left out, as a received one would be.
        if (std::optional<GameMessage> message = GameMessage::FromFields(kind, std::move(fields))) {
            records_.push_back(Record{senderId, std::move(*message)});
        }
    }
    // The check value covers the whole content but its last 4 bytes.
    if (BigEndianAt(content, checkAt) != CheckValue(content, size - kIntBytes)) {
        throw file_error(kInvalidDataText);
    }
}
