// The user's per-desktop settings that the programs read as registry values.
#pragma once

#include "platform/KeyboardRepeatSource.h"
#include "platform/myexception.h"

#include <cstdint>
#include <map>
#include <string>

// Values below one open key of the current user's settings. The only key there is
// "Control Panel\Keyboard" (case ignored), with the string values "KeyboardDelay" (0 to 3: a wait of
// 250 ms to 1 s, in steps of 250 ms, before a held key repeats) and "KeyboardSpeed" (0 to 31: about
// 2.5 to 30 repeats a second), taken from the desktop's keyboard repeat when the key is opened.
// Every failure is registry_error. One thread at a time.
class Registry {
public:
    class registry_error : public myexception {
    public:
        registry_error() : myexception(u"Registry error.") {}
    };

    // Opens `subkey` with the X server's keyboard settings. Throws registry_error for any other key,
    // and when no X display answers.
    explicit Registry(const std::u16string& subkey);
    // The same with the settings of `source` (tests).
    Registry(const std::u16string& subkey, platform::KeyboardRepeatSource& source);
    // Closes nothing: the user calls Close when done.
    virtual ~Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The value's first four bytes as stored (a string value is UTF-16LE with its terminating NUL),
    // as a little-endian 32-bit number. Throws registry_error for a missing value, one longer than
    // four bytes, or a closed key.
    virtual uint32_t GetDWORD(const std::u16string& name);
    // The value as text. Throws registry_error for a missing value or a closed key.
    virtual std::u16string GetString(const std::u16string& name);
    // Closes the key. Throws registry_error when it is not open.
    void Close();

private:
    void Open(const std::u16string& subkey, platform::KeyboardRepeatSource& source);
    const std::u16string& Find(const std::u16string& name) const;

    bool open_ = false;
    // Value names in upper case (names ignore case) to their text.
    std::map<std::u16string, std::u16string> values_;
};
