// The general exception kind for a failed operation.
#pragma once

#include "platform/myexception.h"

class exec_error : public myexception {
public:
    exec_error() : myexception(u"Exec Error.") {}
    explicit exec_error(std::u16string message) : myexception(std::move(message)) {}
};
