// The coder that stores data as one zlib stream (RFC 1950 around RFC 1951 deflate data).
#include "common/foundation/FileCoderCompress.h"

#include "common/foundation/KanjiConvert.h"

#include <zlib.h>

namespace {

using Traits = std::istream::traits_type;

// Pulls the input one byte at a time, one byte ahead, and leaves the stream with eof and fail set
// once it is exhausted.
class ByteSource {
public:
    explicit ByteSource(std::istream& input)
        : input_(input), buffer_(input.good() ? input.rdbuf() : nullptr) {
        Advance();
    }
    bool AtEnd() const { return ahead_ < 0; }
    // Fills `block` with up to `size` bytes; returns how many.
    std::size_t Fill(unsigned char* block, std::size_t size) {
        std::size_t n = 0;
        while (ahead_ >= 0 && n < size) {
            block[n++] = static_cast<unsigned char>(ahead_);
            Advance();
        }
        return n;
    }
    void Skip() {
        while (ahead_ >= 0) {
            Advance();
        }
    }

private:
    void Advance() {
        if (buffer_ != nullptr) {
            const Traits::int_type c = buffer_->sbumpc();
            if (!Traits::eq_int_type(c, Traits::eof())) {
                ahead_ = static_cast<unsigned char>(Traits::to_char_type(c));
                return;
            }
        }
        ahead_ = -1;
        buffer_ = nullptr;
        input_.setstate(std::ios::eofbit | std::ios::failbit);
    }

    std::istream& input_;
    std::streambuf* buffer_;
    int ahead_ = -1;
};

std::u16string ZlibText(const z_stream& stream, int code) {
    return ToWide(stream.msg != nullptr ? stream.msg : zError(code), true);
}

void Write(std::ostream& output, const unsigned char* bytes, std::size_t count) {
    if (count == 0) {
        return;
    }
    output.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    if (output.fail()) {
        throw FileCoder::exec_error(ToWide(zError(Z_ERRNO), true));
    }
}

// Ends the zlib stream on every path; End reports the result of a normal ending.
template <class EndFunction> class StreamGuard {
public:
    StreamGuard(z_stream& stream, EndFunction end) : stream_(stream), end_(end) {}
    ~StreamGuard() {
        if (!ended_) {
            end_(&stream_);
        }
    }
    StreamGuard(const StreamGuard&) = delete;
    StreamGuard& operator=(const StreamGuard&) = delete;
    void End() {
        ended_ = true;
        const int result = end_(&stream_);
        if (result != Z_OK) {
            throw FileCoder::exec_error(ZlibText(stream_, result));
        }
    }

private:
    z_stream& stream_;
    EndFunction end_;
    bool ended_ = false;
};

// One step of zlib's deflate or inflate on the current block, draining the output buffer as it
// fills. Returns true when the stream has ended. Z_BUF_ERROR only says that no progress was
// possible without more input, which the next block brings; it is not a failure.
template <class Step, std::size_t Size>
bool Drain(z_stream& stream, Step step, unsigned char (&out)[Size], std::ostream& output) {
    for (;;) {
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(Size);
        const int result = step();
        const std::size_t produced = Size - stream.avail_out;
        if (result == Z_STREAM_END) {
            Write(output, out, produced);
            return true;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            throw FileCoder::exec_error(ZlibText(stream, result));
        }
        Write(output, out, produced);
        if (stream.avail_out == 0) {
            continue;
        }
        if (stream.avail_in != 0) {
            throw FileCoder::exec_error(ZlibText(stream, result));
        }
        return false;
    }
}

} // namespace

void FileCoderCompress::Encode(std::istream& input, std::ostream& output) {
    z_stream stream{};
    int result = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    if (result != Z_OK) {
        throw exec_error(ZlibText(stream, result));
    }
    StreamGuard guard(stream, deflateEnd);
    ByteSource source(input);
    unsigned char in[4096];
    unsigned char out[4096];
    while (!source.AtEnd()) {
        stream.next_in = in;
        stream.avail_in = static_cast<uInt>(source.Fill(in, sizeof in));
        // The block that holds the last byte finishes the stream.
        const int flush = source.AtEnd() ? Z_FINISH : Z_NO_FLUSH;
        const bool ended = Drain(
            stream, [&] { return deflate(&stream, flush); }, out, output);
        if (flush == Z_FINISH && !ended) {
            throw exec_error(ZlibText(stream, Z_BUF_ERROR));
        }
    }
    guard.End();
}

void FileCoderCompress::Decode(std::istream& input, std::ostream& output) {
    z_stream stream{};
    int result = inflateInit(&stream);
    if (result != Z_OK) {
        throw exec_error(ZlibText(stream, result));
    }
    StreamGuard guard(stream, inflateEnd);
    ByteSource source(input);
    if (source.AtEnd()) {
        guard.End();
        return;
    }
    static constexpr std::size_t kBlock = 65536;
    unsigned char in[kBlock];
    unsigned char out[kBlock];
    bool ended = false;
    while (!ended && !source.AtEnd()) {
        stream.next_in = in;
        stream.avail_in = static_cast<uInt>(source.Fill(in, sizeof in));
        ended = Drain(
            stream, [&] { return inflate(&stream, Z_NO_FLUSH); }, out, output);
    }
    // Whatever follows the stream is read and ignored. An input that ends inside the stream is
    // no failure here: what could be inflated is written, and the stream's user judges the data
    // by checks of its own (the replay file has its CRC and its record layout).
    source.Skip();
    guard.End();
}
