// The general exception kind for a file that cannot be read, written or loaded.
#pragma once

#include "platform/myexception.h"

class file_error : public myexception {
public:
    file_error() : myexception(u"File Error.") {}
    explicit file_error(std::u16string message) : myexception(std::move(message)) {}
};
