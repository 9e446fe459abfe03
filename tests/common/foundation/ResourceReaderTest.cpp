// Pictures built into the program read through the resource reader match the same files on disk.
#include "common/foundation/ResourceReader.h"

#include "common/foundation/ImageReaderDIB.h"
#include "common/foundation/ImageReaderPNG.h"
#include "tests/common/foundation/TestResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string DataPath(const std::string& name) {
    return std::string(QUELLAN_SOURCE_DIR) + "/tests/common/foundation/data/" + name;
}

std::string Pixels(const Image& image) {
    return std::string(reinterpret_cast<const char*>(image.GetBitmap()), image.GetImageSize());
}

void ExpectSamePicture(const Image& a, const Image& b) {
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(a.GetWidth(), b.GetWidth());
    EXPECT_EQ(a.GetHeight(), b.GetHeight());
    EXPECT_EQ(a.GetBitCount(), b.GetBitCount());
    EXPECT_EQ(a.GetColorsUsed(), b.GetColorsUsed());
    for (int i = 0; i < a.GetColorsUsed(); ++i) {
        EXPECT_TRUE(a.GetPaletteColor(i) == b.GetPaletteColor(i)) << i;
    }
    EXPECT_EQ(Pixels(a), Pixels(b));
}

TEST(ResourceReader, BuiltInPictureEqualsTheFileOnDisk) {
    struct Case {
        const char* file;
        bool byName;
        std::unique_ptr<ImageReader> (*reader)();
    };
    const Case cases[] = {
        {"resource-sample.png", false, [] { return std::unique_ptr<ImageReader>(new ImageReaderPNG); }},
        {"resource-sample.bmp", true, [] { return std::unique_ptr<ImageReader>(new ImageReaderDIB); }},
    };
    for (const Case& c : cases) {
        imemorystream resource;
        if (c.byName) {
            ResourceReader().Read(u"sample_bmp", TestResources(), resource);
        } else {
            ResourceReader().Read(202, TestResources(), resource);
        }
        Image fromResource;
        c.reader()->Read(fromResource, resource);

        std::ifstream file(DataPath(c.file), std::ios::binary);
        ASSERT_TRUE(file.is_open()) << c.file;
        Image fromFile;
        c.reader()->Read(fromFile, file);

        SCOPED_TRACE(c.file);
        ExpectSamePicture(fromResource, fromFile);
        // Every byte of the resource was the picture's.
        EXPECT_EQ(resource.peek(), std::char_traits<char>::eof());
    }
}

TEST(ResourceReader, StreamHoldsACopyFromTheStart) {
    std::ifstream file(DataPath("resource-sample.png"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    imemorystream stream("leftover", 8);
    stream.seekg(0, std::ios::end);
    stream.get(); // at the end, with eof set
    ResourceReader().Read(202, TestResources(), stream);
    const std::string read((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read, bytes);
}

TEST(ResourceReader, MissingResourceLeavesTheStreamAlone) {
    imemorystream stream("abcdef", 6);
    stream.get();
    for (int id : {0, 1, 203, -202, 70000}) {
        EXPECT_THROW(ResourceReader().Read(id, TestResources(), stream), ResourceReader::bad_resource) << id;
    }
    for (const char16_t* name : {u"", u"sample", u"202", u"SAMPLE_BMPX"}) {
        try {
            ResourceReader().Read(name, TestResources(), stream);
            ADD_FAILURE() << "no exception";
        } catch (const ResourceReader::bad_resource& e) {
            EXPECT_EQ(std::u16string(e.what()), u"Invalid resource.");
        }
    }
    EXPECT_EQ(stream.get(), 'b');
}

} // namespace
