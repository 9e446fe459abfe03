// An input byte stream reading from a memory buffer that it owns.
#pragma once

#include "common/foundation/basic_memorybuf.h"

#include <istream>

// Reads from its own basic_memorybuf, which may be read but not written. One thread at a time.
template <class CharT, class Traits = std::char_traits<CharT>, class Alloc = std::allocator<CharT>>
class basic_imemorystream : public std::basic_istream<CharT, Traits> {
public:
    using buffer_type = basic_memorybuf<CharT, Traits, Alloc>;

    // An empty stream, to be filled with rdbuf()->assign.
    basic_imemorystream() : std::basic_istream<CharT, Traits>(nullptr), buf_(std::ios_base::in) {
        this->init(&buf_);
    }

    // A stream over a copy of `count` elements at `bytes`.
    basic_imemorystream(const CharT* bytes, std::size_t count)
        : std::basic_istream<CharT, Traits>(nullptr), buf_(bytes, count, buffer_type::kNoWrite) {
        this->init(&buf_);
    }

    basic_imemorystream(const basic_imemorystream&) = delete;
    basic_imemorystream& operator=(const basic_imemorystream&) = delete;

    buffer_type* rdbuf() const { return const_cast<buffer_type*>(&buf_); }

private:
    buffer_type buf_;
};

using imemorystream = basic_imemorystream<char>;
