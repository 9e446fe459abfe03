// The settings store on the program's older profile file.
#include "common/foundation/ApplicationConfigMFC.h"

#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/CommonMessage.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/exec_error.h"

#include <cerrno>

namespace {

// Forwards each get and set to the process-wide ApplicationProfile under the current section, so
// nothing is cached here. The profile reports a failed write by returning false, and the setters
// turn that into an exec_error naming the profile call and carrying errno.
[[noreturn]] void ThrowWriteFailure(const char16_t* call) {
    throw exec_error(GetCommonMessage(101) + u"[" + call + u"(" + IntToString(errno) + u")]");
}

} // namespace

int ApplicationConfigMFC::GetInt(const std::u16string& key, int defaultValue) {
    return ApplicationProfile::GetInstance().GetProfileInt(section_, key, defaultValue);
}

std::u16string ApplicationConfigMFC::GetString(const std::u16string& key,
                                               const std::u16string& defaultValue) {
    // A key that is present with an empty value gives the empty string, not the default; GetInt
    // and GetBool give the default in that case.
    return ApplicationProfile::GetInstance().GetProfileString(section_, key, defaultValue);
}

bool ApplicationConfigMFC::GetBool(const std::u16string& key, bool defaultValue) {
    return ApplicationProfile::GetInstance().GetProfileInt(section_, key, defaultValue ? 1 : 0) != 0;
}

void ApplicationConfigMFC::SetInt(const std::u16string& key, int value) {
    if (!ApplicationProfile::GetInstance().WriteProfileInt(section_, key, value)) {
        ThrowWriteFailure(u"WriteProfileInt");
    }
}

void ApplicationConfigMFC::SetString(const std::u16string& key, const std::u16string& value) {
    if (!ApplicationProfile::GetInstance().WriteProfileString(section_, key, value)) {
        ThrowWriteFailure(u"WriteProfileString");
    }
}

void ApplicationConfigMFC::SetBool(const std::u16string& key, bool value) {
    // Going through SetInt means a failed write is reported under the name WriteProfileInt.
    SetInt(key, value ? 1 : 0);
}
