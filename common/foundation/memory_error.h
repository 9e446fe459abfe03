// The general exception kind for memory that cannot be had.
#pragma once

#include "platform/myexception.h"

class memory_error : public myexception {
public:
    memory_error() : myexception(u"Memory Error.") {}
    explicit memory_error(std::u16string message) : myexception(std::move(message)) {}
};
