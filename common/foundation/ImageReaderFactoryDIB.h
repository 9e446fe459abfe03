// The factory of BMP readers: name "DIB", extension "bmp".
#pragma once

#include "common/foundation/ImageReaderDIB.h"
#include "common/foundation/ImageReaderFactory.h"

class ImageReaderFactoryDIB final : public ImageReaderFactory {
public:
    ImageReaderFactoryDIB() : ImageReaderFactory(u"DIB", {u"bmp"}) {}
    std::unique_ptr<ImageReader> Create() override { return std::make_unique<ImageReaderDIB>(); }
};
