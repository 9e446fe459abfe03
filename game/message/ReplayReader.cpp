// Reads a replay file record by record for MessageHolder::Load and the replay list.
#include "game/message/ReplayReader.h"

#include "common/foundation/CRC.h"
#include "common/foundation/FileCoderCompress.h"
#include "common/foundation/file_error.h"
#include "common/version/PellumConst.h"
#include "game/message/GameMessage.h"
#include "game/message/MessageHolder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <streambuf>

namespace {

constexpr std::size_t kIntBytes = 4;
constexpr std::size_t kRecordHeaderBytes = 12;
// The largest buffer a reader keeps from one file to the next.
constexpr std::size_t kKeptWords = (std::size_t{4} << 20) / kIntBytes;

// An output stream buffer that appends to the reader's words and refuses every byte beyond
// `limit`.
class WordSink final : public std::streambuf {
public:
    WordSink(std::vector<std::int32_t>& words, std::size_t& size, std::size_t limit)
        : words_(words), size_(size), limit_(limit) {}
    bool Exceeded() const { return exceeded_; }

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        const std::size_t taken = std::min(limit_ - size_, static_cast<std::size_t>(count));
        if (taken < static_cast<std::size_t>(count)) {
            exceeded_ = true;
        }
        const std::size_t words = (size_ + taken + kIntBytes - 1) / kIntBytes;
        if (words > words_.size()) {
            words_.resize(std::max(words, words_.size() * 2));
        }
        std::memcpy(reinterpret_cast<char*>(words_.data()) + size_, bytes, taken);
        size_ += taken;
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
    std::vector<std::int32_t>& words_;
    std::size_t& size_;
    const std::size_t limit_;
    bool exceeded_ = false;
};

std::int32_t BigEndianAt(const unsigned char* bytes, std::size_t at) {
    const unsigned char* b = bytes + at;
    return static_cast<std::int32_t>(std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                     std::uint32_t{b[2]} << 8 | std::uint32_t{b[3]});
}

} // namespace

void ReplayReader::Inflate(std::istream& input, std::size_t maxContentBytes) {
    done_ = true;
    size_ = 0;
    at_ = 0;
    if (words_.size() > kKeptWords) {
        std::vector<std::int32_t>().swap(words_);
    }
    WordSink sink(words_, size_, maxContentBytes);
    std::ostream inflated(&sink);
    try {
        FileCoderCompress().Decode(input, inflated);
    } catch (const FileCoder::exec_error&) {
        if (sink.Exceeded()) {
            throw file_error(MessageHolder::kInvalidDataText);
        }
        throw;
    }
}

void ReplayReader::ReadVersion() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(words_.data());
    if (size_ < kIntBytes) {
        throw file_error();
    }
    Version& version = PellumConst::GetInstance()->GetVersion();
    const std::int32_t fileVersion = BigEndianAt(bytes, 0);
    if (fileVersion > version.GetCurrentVersion()) {
        throw file_error(MessageHolder::kNewerVersionText);
    }
    version.LowerEffectiveVersion(fileVersion);
    at_ = kIntBytes;
    done_ = false;
}

bool ReplayReader::Next(Record& record) {
    if (done_) {
        return false;
    }
    // Any way out but a record ends the reading.
    done_ = true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(words_.data());
    // Records follow as long as a whole record header can be read. What follows the last record
    // decides: fewer than 4 bytes is no check value; 4 to 7 bytes hold it in their first 4 (a
    // record whose kind cannot be read was the check value); 8 to 11 bytes are a record header
    // without its length.
    for (;;) {
        const std::size_t left = size_ - at_;
        if (left < kIntBytes) {
            throw file_error();
        }
        if (left < 2 * kIntBytes) {
            break;
        }
        if (left < kRecordHeaderBytes) {
            throw file_error();
        }
        const std::int32_t senderId = BigEndianAt(bytes, at_);
        const std::int32_t kind = BigEndianAt(bytes, at_ + 4);
        const std::int32_t length = BigEndianAt(bytes, at_ + 8);
        at_ += kRecordHeaderBytes;
        if (length < 0 || length % 4 != 0) {
            throw file_error(MessageHolder::kInvalidDataText);
        }
        if (static_cast<std::size_t>(length) > size_ - at_) {
            throw file_error();
        }
        const std::size_t count = static_cast<std::size_t>(length) / kIntBytes;
        const std::int32_t* fields = words_.data() + at_ / kIntBytes;
        if constexpr (std::endian::native != std::endian::little) {
            // The fields are little-endian in the file.
            swapped_.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned char* b = bytes + at_ + i * kIntBytes;
                swapped_[i] =
                    static_cast<std::int32_t>(std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 |
                                              std::uint32_t{b[1]} << 8 | std::uint32_t{b[0]});
            }
            fields = swapped_.data();
        }
        at_ += static_cast<std::size_t>(length);
        // A record that is no well-formed message is left out, as a received one would be.
        if (GameMessage::IsWellFormed(kind, fields, count)) {
            record = Record{senderId, kind, fields, count};
            done_ = false;
            return true;
        }
    }
    // The check value covers the whole content but its last 4 bytes.
    if (BigEndianAt(bytes, at_) != CRC().Compute(bytes, size_ - kIntBytes)) {
        throw file_error(MessageHolder::kInvalidDataText);
    }
    return false;
}
