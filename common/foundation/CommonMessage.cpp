// A common message text by number, copied out of the message library.
#include "common/foundation/CommonMessage.h"

#include "resource/Resource.h"

std::u16string GetCommonMessage(unsigned int number) {
    char16_t buffer[1024];
    return std::u16string(GetCommonMessageW(number, buffer, 1024));
}
