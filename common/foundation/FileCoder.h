// The base of the coders that turn one byte stream into another and back.
#pragma once

#include "platform/myexception.h"

#include <istream>
#include <ostream>

// A coder reads its input stream to the end (leaving it with eof and fail set) and writes the
// coded bytes to the output stream. Callers build one on the stack for one operation; one thread
// at a time.
class FileCoder {
public:
    // A coder's failure; the text is zlib's own message, or "file error" when the output stream
    // refuses a write.
    class exec_error : public myexception {
    public:
        explicit exec_error(std::u16string message) : myexception(std::move(message)) {}
    };

    FileCoder() = default;
    virtual ~FileCoder() = default;
    FileCoder(const FileCoder&) = delete;
    FileCoder& operator=(const FileCoder&) = delete;

    virtual void Encode(std::istream& input, std::ostream& output) = 0;
    virtual void Decode(std::istream& input, std::ostream& output) = 0;
};
