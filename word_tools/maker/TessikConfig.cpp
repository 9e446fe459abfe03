// The word list maker's settings: the widths of the part list and of the word view's two columns.
#include "word_tools/maker/TessikConfig.h"

#include "common/foundation/ApplicationConfig.h"
#include "common/foundation/exec_error.h"

namespace {

constexpr char16_t kStoreName[] = u"Tessik";
constexpr char16_t kSection[] = u"Settings";
constexpr int kDefaultWidth = 200;

} // namespace

std::unique_ptr<TessikConfig>& TessikConfig::Instance() {
    static std::unique_ptr<TessikConfig> instance;
    return instance;
}

TessikConfig* TessikConfig::GetInstance() {
    std::unique_ptr<TessikConfig>& instance = Instance();
    if (!instance) {
        instance.reset(new TessikConfig());
    }
    return instance.get();
}

void TessikConfig::DeleteInstance() {
    Instance().reset();
}

void TessikConfig::Load() {
    try {
        const std::unique_ptr<ApplicationConfig> store = OpenApplicationConfig(kStoreName);
        store->SetSection(kSection);
        ListWidth = store->GetInt(u"ListWidth", kDefaultWidth);
        Column1 = store->GetInt(u"Column1", kDefaultWidth);
        Column2 = store->GetInt(u"Column2", kDefaultWidth);
    } catch (const exec_error&) {
        // A damaged settings file: keep what was read.
    }
}

void TessikConfig::Save() const {
    try {
        const std::unique_ptr<ApplicationConfig> store = OpenApplicationConfigWritable(kStoreName);
        store->SetSection(kSection);
        store->SetInt(u"ListWidth", ListWidth);
        store->SetInt(u"Column1", Column1);
        store->SetInt(u"Column2", Column2);
    } catch (const exec_error&) {
        // A settings file that cannot be read or written keeps its old content.
    }
}
