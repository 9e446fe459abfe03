// The abstract base of every device part, its three exception kinds and its failure texts.
#include "common/framework/DirectX.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/StringHelper.h"

std::u16string DirectX::FailureText(unsigned int message, const std::u16string& call,
                                    platform::Result result) {
    return GetCommonMessage(message) + u"[" + call + u"(" + platform::ErrorName(result) + u")]";
}

std::u16string DirectX::FailureText(unsigned int message, const std::u16string& call) {
    return GetCommonMessage(message) + u"[" + call + u"]";
}

std::u16string DirectX::ResultHex(platform::Result result) {
    return IntToString(result, 16);
}
