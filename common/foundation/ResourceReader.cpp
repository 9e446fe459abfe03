// Copies a picture built into the program (a resource of type "IMAGE") into an input memory stream.
#include "common/foundation/ResourceReader.h"

namespace {

const std::u16string kImageType = u"IMAGE";

} // namespace

void ResourceReader::Read(int id, const ResourceModule& module, imemorystream& stream) {
    Load(module.Find(kImageType, id), stream);
}

void ResourceReader::Read(const std::u16string& name, const ResourceModule& module, imemorystream& stream) {
    Load(module.Find(kImageType, name), stream);
}

void ResourceReader::Load(const ResourceEntry* entry, imemorystream& stream) {
    if (entry == nullptr || entry->data == nullptr) {
        throw bad_resource();
    }
    stream.rdbuf()->assign(reinterpret_cast<const char*>(entry->data), entry->size);
    stream.clear();
}
