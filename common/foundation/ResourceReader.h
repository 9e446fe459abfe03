// Copies a picture built into the program (a resource of type "IMAGE") into an input memory stream.
#pragma once

#include "common/foundation/ResourceModule.h"
#include "common/foundation/basic_imemorystream.h"
#include "platform/myexception.h"

#include <string>

// The module stands for the program's instance: the table that quellan_embed_resources built
// (see cmake/Quellan.cmake), passed by whoever owns it. No state; any thread.
class ResourceReader {
public:
    // No resource of that type and name or id ("Invalid resource.").
    class bad_resource : public myexception {
    public:
        bad_resource() : myexception(u"Invalid resource.") {}
    };

    virtual ~ResourceReader() = default;

    // The stream's buffer drops what it held and takes a copy of the resource's bytes, ready to
    // be read from the start. Throws bad_resource, leaving the stream as it was, when `module`
    // has no "IMAGE" resource with that numeric id (1 to 65535) or name (any case).
    void Read(int id, const ResourceModule& module, imemorystream& stream);
    void Read(const std::u16string& name, const ResourceModule& module, imemorystream& stream);

private:
    static void Load(const ResourceEntry* entry, imemorystream& stream);
};
