// The settings store on an .ini file (written as UTF-16LE), with its lock file and its safe save.
#include "common/foundation/ApplicationConfigIni.h"

#include "common/foundation/ReplaceFileSafely.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"

#include <fstream>

// Reads the whole .ini file into memory under a lock, answers gets and sets from that copy, and
// writes it back on destruction when the store is writable. Every value is held as text under the
// current section, and the typed methods convert on the way in and out. The lock spans the whole
// time from load to save.
ApplicationConfigIni::ApplicationConfigIni(std::u16string base, bool writable, const ConfigLockWait& wait)
    : base_(std::move(base)), writable_(writable), lock_(LockConfigFile(base_, wait)) {
    std::ifstream in(ToSystemPath(base_ + u".ini"), std::ios::binary);
    if (!in) {
        return;
    }
    try {
        file_.Read(in);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the lock has to
        // be given back here.
        UnlockConfigFile(lock_);
        throw;
    }
}

ApplicationConfigIni::~ApplicationConfigIni() {
    if (writable_) {
        Save();
    }
    // Unlocking comes after the save, so the file is replaced while the lock is still held.
    UnlockConfigFile(lock_);
}

bool ApplicationConfigIni::Save() const {
    return ReplaceFileSafely(base_ + u".ini", base_ + u".tmp",
                             [this](std::ostream& out) { file_.Write(out); });
}

int ApplicationConfigIni::GetInt(const std::u16string& key, int defaultValue) {
    return StringToInt(file_.GetValue(section_, key, IntToString(defaultValue)));
}

std::u16string ApplicationConfigIni::GetString(const std::u16string& key,
                                               const std::u16string& defaultValue) {
    return file_.GetValue(section_, key, defaultValue);
}

bool ApplicationConfigIni::GetBool(const std::u16string& key, bool defaultValue) {
    // The default goes through the same comparison as stored text, and a stored "true" or "2"
    // reads as false.
    return file_.GetValue(section_, key, defaultValue ? u"1" : u"0") == u"1";
}

void ApplicationConfigIni::SetInt(const std::u16string& key, int value) {
    file_.SetValue(section_, key, IntToString(value));
}

void ApplicationConfigIni::SetString(const std::u16string& key, const std::u16string& value) {
    file_.SetValue(section_, key, value);
}

void ApplicationConfigIni::SetBool(const std::u16string& key, bool value) {
    file_.SetValue(section_, key, value ? u"1" : u"0");
}
