// The one interface through which the programs read and write their settings.
#pragma once

#include <memory>
#include <string>

// Choose a section, then get or set values by key, each getter with a default. A store is used by one
// thread at a time; a new store's current section is empty (a section with the empty name).
class ApplicationConfig {
public:
    ApplicationConfig() = default;
    virtual ~ApplicationConfig() = default;
    ApplicationConfig(const ApplicationConfig&) = delete;
    ApplicationConfig& operator=(const ApplicationConfig&) = delete;

    virtual void SetSection(const std::u16string& name) = 0;
    // Makes the current section the empty name; stored values stay.
    virtual void ClearSection() = 0;
    virtual int GetInt(const std::u16string& key, int defaultValue) = 0;
    virtual std::u16string GetString(const std::u16string& key, const std::u16string& defaultValue) = 0;
    virtual bool GetBool(const std::u16string& key, bool defaultValue) = 0;
    // The setters of the profile store throw exec_error when the write fails; the .ini store's never do.
    virtual void SetInt(const std::u16string& key, int value) = 0;
    virtual void SetString(const std::u16string& key, const std::u16string& value) = 0;
    virtual void SetBool(const std::u16string& key, bool value) = 0;
    // "ini" or "mfc" (the older profile store).
    virtual std::u16string GetType() = 0;
};

// A store for reading settings under `base` in the current directory: the .ini store on base + "_u.ini"
// when that file exists; else the older profile store when base + ".ini" exists; else the .ini store on
// the absent base + "_u.ini", whose getters give their defaults. Read-only: deleting it writes nothing.
// Throws exec_error (common message 104) when the "_u.ini" file has a malformed section header.
std::unique_ptr<ApplicationConfig> OpenApplicationConfig(const std::u16string& base);

// A writable .ini store on base + "_u.ini" in the current directory; deleting it saves the file.
std::unique_ptr<ApplicationConfig> OpenApplicationConfigWritable(const std::u16string& base);
