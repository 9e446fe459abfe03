// An output byte stream writing into a growing memory buffer that it owns.
#pragma once

#include "common/foundation/basic_memorybuf.h"

#include <ostream>

// Writes into its own basic_memorybuf, which may be written but not read; rdbuf()->getbuf gives
// what was written. One thread at a time.
template <class CharT, class Traits = std::char_traits<CharT>, class Alloc = std::allocator<CharT>>
class basic_omemorystream : public std::basic_ostream<CharT, Traits> {
public:
    using buffer_type = basic_memorybuf<CharT, Traits, Alloc>;

    basic_omemorystream() : std::basic_ostream<CharT, Traits>(nullptr), buf_(std::ios_base::out) {
        this->init(&buf_);
    }

    basic_omemorystream(const basic_omemorystream&) = delete;
    basic_omemorystream& operator=(const basic_omemorystream&) = delete;

    buffer_type* rdbuf() const { return const_cast<buffer_type*>(&buf_); }

private:
    buffer_type buf_;
};

using omemorystream = basic_omemorystream<char>;
