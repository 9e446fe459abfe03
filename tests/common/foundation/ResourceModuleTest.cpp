// Built-in resources made by quellan_embed_resources: found by type and id or name, bytes as in the files.
#include "tests/common/foundation/TestResources.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares resources built into the test program with the files they were made from, read from the
// source tree at run time, and then checks the lookup rules. A resource is found by type together
// with a number or a name; a failed lookup gives a null pointer, so tests assert the entry before
// reading its bytes.
std::string DataFile(const std::string& name) {
    return TempDir::ReadFile(std::string(QUELLAN_SOURCE_DIR) + "/tests/common/foundation/data/" + name);
}

std::string Bytes(const ResourceEntry* entry) {
    return std::string(reinterpret_cast<const char*>(entry->data), entry->size);
}

TEST(ResourceModule, HoldsTheFilesBytesUnderTheirIdsAndNames) {
    const ResourceModule& module = TestResources();
    ASSERT_EQ(module.GetCount(), 2u);

    const ResourceEntry* png = module.Find(u"IMAGE", 202);
    ASSERT_NE(png, nullptr);
    const std::string pngFile = DataFile("resource-sample.png");
    // Guards the comparison below, which two empty strings would also pass.
    ASSERT_FALSE(pngFile.empty());
    EXPECT_EQ(Bytes(png), pngFile);

    const ResourceEntry* bmp = module.Find(u"IMAGE", u"SAMPLE_BMP");
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(Bytes(bmp), DataFile("resource-sample.bmp"));
}

TEST(ResourceModule, LookupRules) {
    const ResourceModule& module = TestResources();
    struct Case {
        const char* what;
        const ResourceEntry* found;
        bool expected;
    };
    // The lookups all run while this table is built; the loop only compares each result with null
    // and names the failing case.
    const Case cases[] = {
        {"type in any case", module.Find(u"image", 202), true},
        {"name in any case", module.Find(u"Image", u"sample_bmp"), true},
        {"other type", module.Find(u"ICON", 202), false},
        {"other id", module.Find(u"IMAGE", 203), false},
        {"id 0 never matches a named resource", module.Find(u"IMAGE", 0), false},
        {"a negative id", module.Find(u"IMAGE", -202), false},
        {"other name", module.Find(u"IMAGE", u"SAMPLE"), false},
        {"empty name", module.Find(u"IMAGE", u""), false},
        {"the id written as a name is not the id", module.Find(u"IMAGE", u"202"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.found != nullptr, c.expected) << c.what;
    }
}

} // namespace
