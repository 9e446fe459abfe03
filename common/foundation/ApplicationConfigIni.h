// The settings store on an .ini file (written as UTF-16LE), with its lock file and its safe save.
#pragma once

#include "common/foundation/ApplicationConfig.h"
#include "common/foundation/ConfigFileLock.h"
#include "common/foundation/IniFile.h"

// Works on base + ".ini", holding base + ".lock" from construction to destruction. Values change in
// memory only; a writable store writes the file when it is deleted, and a read-only one never writes.
// Integers are kept as decimal text, booleans as "1" and "0".
class ApplicationConfigIni final : public ApplicationConfig {
public:
    // Takes the lock (up to 21 tries, `wait` between them) and reads base + ".ini" when it can be
    // opened, in whichever text form it was saved (IniFile::Read); a missing or unreadable file
    // gives empty settings. Throws exec_error (common message 104) for a malformed section header,
    // after giving the lock back.
    ApplicationConfigIni(std::u16string base, bool writable,
                         const ConfigLockWait& wait = SleepConfigLockWait);
    // When writable, saves: base + ".tmp" written whole and synced, then renamed over base + ".ini"; a
    // save that fails leaves the old file as it was, silently. Then gives the lock back.
    ~ApplicationConfigIni() override;

    void SetSection(const std::u16string& name) override { section_ = name; }
    void ClearSection() override { section_.clear(); }
    // The stored text (or the default's decimal text) read as a decimal number: leading blanks, a sign,
    // digits up to the first other character; no digits give 0.
    int GetInt(const std::u16string& key, int defaultValue) override;
    std::u16string GetString(const std::u16string& key, const std::u16string& defaultValue) override;
    // True exactly when the stored text is "1".
    bool GetBool(const std::u16string& key, bool defaultValue) override;
    void SetInt(const std::u16string& key, int value) override;
    void SetString(const std::u16string& key, const std::u16string& value) override;
    void SetBool(const std::u16string& key, bool value) override;
    std::u16string GetType() override { return u"ini"; }

private:
    // Writes the file as the destructor does; true when it was saved.
    bool Save() const;

    std::u16string base_;
    std::u16string section_;
    bool writable_;
    IniFile file_;
    ConfigFileLock lock_;
};
