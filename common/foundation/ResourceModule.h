// A module's built-in resources: typed byte blocks compiled into the program, found by id or name.
#pragma once

#include <cstddef>
#include <string>

// One built-in resource. `type` is upper case ("IMAGE"); a resource has either a numeric id
// (1 to 65535, with an empty name) or, when `id` is 0, an upper-case text name. The bytes
// stay valid for the whole run.
struct ResourceEntry {
    const char16_t* type;
    int id;
    const char16_t* name;
    const unsigned char* data;
    std::size_t size;
};

// The resources of one module: a table made at build time by quellan_embed_resources (see
// cmake/Quellan.cmake), which also generates the function that returns the module. The module
// does not own the table. Lookups only read, so any thread may call them at any time.
class ResourceModule final {
public:
    ResourceModule(const ResourceEntry* entries, std::size_t count) : entries_(entries), count_(count) {}
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    // The resource of the given type (any case) with a numeric id; null when there is none.
    const ResourceEntry* Find(const std::u16string& type, int id) const;
    // The resource of the given type with a text name, both compared without regard to case;
    // null when there is none.
    const ResourceEntry* Find(const std::u16string& type, const std::u16string& name) const;

    std::size_t GetCount() const { return count_; }
    const ResourceEntry& GetEntry(std::size_t index) const { return entries_[index]; }

private:
    const ResourceEntry* entries_;
    std::size_t count_;
};
