// The coder that stores data as one zlib stream (RFC 1950 around RFC 1951 deflate data).
#pragma once

#include "common/foundation/FileCoder.h"

// No framing of its own: the output of Encode is exactly one zlib stream at the default level
// (6), 15-bit window, memory level 8, default strategy; an empty input gives no bytes at all.
class FileCoderCompress final : public FileCoder {
public:
    // Compresses every byte of the input, 4096 bytes at a time. Throws exec_error with zlib's
    // message when zlib fails, "file error" when the output stream refuses a write (what was
    // written stays written).
    void Encode(std::istream& input, std::ostream& output) override;

    // Inflates one zlib stream from the input, 65536 bytes at a time; bytes after the end of the
    // stream are read and ignored; an empty input gives nothing. An input that ends before the
    // stream does is no failure: the bytes inflated from it are written and Decode returns
    // normally (a cut file is caught by its reader's own checks). Throws exec_error with zlib's
    // message for data that is not a zlib stream or is damaged, "file error" when the output
    // stream refuses a write. The bytes inflated before a failure stay written.
    void Decode(std::istream& input, std::ostream& output) override;
};
