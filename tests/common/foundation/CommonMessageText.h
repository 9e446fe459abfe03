// A common message's text in UTF-8, for comparing with what a failure says.
#pragma once

#include "common/foundation/CommonMessage.h"
#include "platform/Utf8.h"

#include <string>

inline std::string Message(int number) {
    return ToUtf8(GetCommonMessage(number));
}
