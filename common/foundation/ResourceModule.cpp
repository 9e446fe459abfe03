// Lookup of built-in resources by type and by id or name.
#include "common/foundation/ResourceModule.h"

#include "common/foundation/StringHelper.h"

// Both lookups scan the module's table from the start and return a pointer to the first match in
// it, or null. Only the caller's text is converted to upper case, so table entries must already be
// upper case to be found.
const ResourceEntry* ResourceModule::Find(const std::u16string& type, int id) const {
    if (id <= 0) {
        return nullptr;
    }
    const std::u16string wanted = ToUpper(type);
    for (std::size_t i = 0; i < count_; ++i) {
        const ResourceEntry& entry = entries_[i];
        if (entry.id == id && wanted == entry.type) {
            return &entry;
        }
    }
    return nullptr;
}

const ResourceEntry* ResourceModule::Find(const std::u16string& type, const std::u16string& name) const {
    // Entries with an id have an empty name, so an empty name identifies nothing.
    if (name.empty()) {
        return nullptr;
    }
    const std::u16string wantedType = ToUpper(type);
    const std::u16string wantedName = ToUpper(name);
    for (std::size_t i = 0; i < count_; ++i) {
        const ResourceEntry& entry = entries_[i];
        if (entry.id == 0 && wantedName == entry.name && wantedType == entry.type) {
            return &entry;
        }
    }
    return nullptr;
}
