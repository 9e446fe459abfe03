// The settings store on the program's older profile file.
#pragma once

#include "common/foundation/ApplicationConfig.h"

// Keeps no settings of its own: every get and set goes at once to the process's ApplicationProfile,
// wherever it points. Booleans are stored as the integers 1 and 0.
class ApplicationConfigMFC final : public ApplicationConfig {
public:
    ApplicationConfigMFC() = default;

    void SetSection(const std::u16string& name) override { section_ = name; }
    void ClearSection() override { section_.clear(); }
    int GetInt(const std::u16string& key, int defaultValue) override;
    std::u16string GetString(const std::u16string& key, const std::u16string& defaultValue) override;
    // True when the stored number is not 0.
    bool GetBool(const std::u16string& key, bool defaultValue) override;
    // The setters throw exec_error when the profile cannot be written: common message 101,
    // "[WriteProfileInt(" (or "[WriteProfileString(" for strings), the error number, ")]".
    void SetInt(const std::u16string& key, int value) override;
    void SetString(const std::u16string& key, const std::u16string& value) override;
    void SetBool(const std::u16string& key, bool value) override;
    std::u16string GetType() override { return u"mfc"; }

private:
    std::u16string section_;
};
