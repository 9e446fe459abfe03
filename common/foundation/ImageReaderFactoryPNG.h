// The factory of PNG readers: name "PNG", extension "png".
#pragma once

#include "common/foundation/ImageReaderFactory.h"
#include "common/foundation/ImageReaderPNG.h"

class ImageReaderFactoryPNG final : public ImageReaderFactory {
public:
    ImageReaderFactoryPNG() : ImageReaderFactory(u"PNG", {u"png"}) {}
    std::unique_ptr<ImageReader> Create() override { return std::make_unique<ImageReaderPNG>(); }
};
