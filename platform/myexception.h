// The base of every exception the programs throw: one UTF-16 message.
#pragma once

#include <string>

// Not derived from std::exception: handlers catch myexception by reference and show what().
class myexception {
public:
    explicit myexception(std::u16string message) : message_(std::move(message)) {}
    myexception(const myexception&) = default;
    myexception& operator=(const myexception&) = default;
    ~myexception() = default;

    // The message as a NUL-terminated wide text, valid while the exception lives.
    virtual const char16_t* what() const { return message_.c_str(); }

private:
    std::u16string message_;
};
