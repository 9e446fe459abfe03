// The replay viewer's settings: the list's column widths and the listed folder.
#include "replay_viewer/OlvaneConfig.h"

#include "common/foundation/ApplicationConfig.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/exec_error.h"

#include <memory>

namespace {

constexpr char16_t kSettingsName[] = u"Olvane";
constexpr char16_t kSection[] = u"Settings";
constexpr char16_t kPathKey[] = u"Path";

std::u16string ColumnKey(std::size_t index) {
    return u"Column" + IntToString(static_cast<int>(index) + 1);
}

std::unique_ptr<OlvaneConfig>& Instance() {
    static std::unique_ptr<OlvaneConfig> instance;
    return instance;
}

} // namespace

OlvaneConfig* OlvaneConfig::GetInstance() {
    std::unique_ptr<OlvaneConfig>& instance = Instance();
    if (!instance) {
        instance.reset(new OlvaneConfig());
    }
    return instance.get();
}

void OlvaneConfig::DeleteInstance() {
    Instance().reset();
}

void OlvaneConfig::Read() {
    try {
        std::unique_ptr<ApplicationConfig> store = OpenApplicationConfig(kSettingsName);
        store->SetSection(kSection);
        for (std::size_t i = 0; i < kColumnCount; ++i) {
            Column[i] = store->GetInt(ColumnKey(i), kDefaultColumns[i]);
        }
        Path = store->GetString(kPathKey, u"");
    } catch (const exec_error&) {
        // An unreadable settings file keeps the values as they were.
    }
}

void OlvaneConfig::Write() {
    try {
        std::unique_ptr<ApplicationConfig> store = OpenApplicationConfigWritable(kSettingsName);
        store->SetSection(kSection);
        for (std::size_t i = 0; i < kColumnCount; ++i) {
            store->SetInt(ColumnKey(i), Column[i]);
        }
        store->SetString(kPathKey, Path);
    } catch (const exec_error&) {
        // The changes are lost; the file stays as it was.
    }
}
