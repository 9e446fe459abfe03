// Choosing an image reader by file extension through the registered factories.
#include "common/foundation/ImageReaderManager.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/ImageReaderDIB.h"
#include "common/foundation/ImageReaderFactoryDIB.h"
#include "common/foundation/ImageReaderFactoryPNG.h"
#include "common/foundation/ImageReaderPNG.h"

#include <gtest/gtest.h>

namespace {

// The game's registration: DIB first, PNG second.
void Register(ImageReaderManager& manager) {
    // GetFactory prefers the factory registered first when two list the same extension, but bmp
    // and png do not overlap, so either order would pass the lookups here.
    manager.AddFactory(std::make_unique<ImageReaderFactoryDIB>());
    manager.AddFactory(std::make_unique<ImageReaderFactoryPNG>());
}

TEST(ImageReaderManager, FindsTheFactoryByExtensionInAnyCase) {
    ImageReaderManager manager;
    Register(manager);
    struct Case {
        const char16_t* extension;
        const char16_t* factory;
    };
    // The name need not match the extension: bmp finds the factory named DIB.
    const Case cases[] = {{u"png", u"PNG"}, {u"PNG", u"PNG"}, {u"Png", u"PNG"},
                          {u"bmp", u"DIB"}, {u"BMP", u"DIB"}, {u"bMp", u"DIB"}};
    for (const Case& c : cases) {
        EXPECT_EQ(manager.GetFactory(c.extension).GetName(), c.factory);
    }
    // The reader Create returns is a temporary that lives until the end of this statement, so the
    // raw pointer from get() must not be kept beyond it.
    EXPECT_NE(dynamic_cast<ImageReaderPNG*>(manager.GetFactory(u"PNG").Create().get()), nullptr);
    EXPECT_NE(dynamic_cast<ImageReaderDIB*>(manager.GetFactory(u"bmp").Create().get()), nullptr);
}

TEST(ImageReaderManager, UnknownExtensionsFailWithMessage126) {
    ImageReaderManager manager;
    Register(manager);
    // The match is on the whole extension: a leading dot, a trailing space or an extra letter is
    // not trimmed away. "dib" fails too, since a factory's name is not one of its extensions.
    for (const char16_t* extension : {u"jpg", u"", u".png", u"png ", u"pngx", u"dib"}) {
        try {
            manager.GetFactory(extension);
            ADD_FAILURE() << "no exception";
        } catch (const Image::not_support& e) {
            EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(126));
        }
    }
    ImageReaderManager empty;
    EXPECT_THROW(empty.GetFactory(u"png"), Image::not_support);
}

// A factory that serves a given extension list and counts its destruction.
class CountingFactory final : public ImageReaderFactory {
public:
    CountingFactory(std::u16string name, std::vector<std::u16string> extensions,
                    std::vector<std::u16string>& gone)
        : ImageReaderFactory(std::move(name), std::move(extensions)), gone_(gone) {}
    // GetName still works here because the base part is destroyed after this body has run.
    ~CountingFactory() override { gone_.push_back(GetName()); }
    std::unique_ptr<ImageReader> Create() override { return std::make_unique<ImageReaderPNG>(); }

private:
    // Held by reference, so the list must outlive each factory that writes to it.
    std::vector<std::u16string>& gone_;
};

TEST(ImageReaderManager, FirstRegisteredWinsAndFactoriesDieInOrder) {
    std::vector<std::u16string> gone;
    {
        // The inner scope destroys the manager, and with it the factories it owns, while gone is
        // still alive to be checked.
        ImageReaderManager manager;
        manager.AddFactory(
            std::make_unique<CountingFactory>(u"first", std::vector<std::u16string>{u"gif", u"png"}, gone));
        manager.AddFactory(
            std::make_unique<CountingFactory>(u"second", std::vector<std::u16string>{u"png", u"tga"}, gone));
        // Both factories list png, so this shows the order of precedence; tga on the next line
        // shows that the second factory can still be reached.
        EXPECT_EQ(manager.GetFactory(u"PNG").GetName(), u"first");
        EXPECT_EQ(manager.GetFactory(u"tga").GetName(), u"second");
        EXPECT_TRUE(gone.empty());
    }
    EXPECT_EQ(gone, (std::vector<std::u16string>{u"first", u"second"}));
}

} // namespace
