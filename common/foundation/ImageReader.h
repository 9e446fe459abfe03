// The interface of the picture decoders that fill an Image from a byte stream.
#pragma once

#include "common/foundation/Image.h"

#include <istream>

class ImageReader {
public:
    virtual ~ImageReader() = default;
    // Replaces whatever `image` held with the picture read from `stream`, starting at its current
    // position. On failure the image is released and a myexception (or a kind of it) is thrown;
    // each reader states which.
    virtual void Read(Image& image, std::istream& stream) = 0;
};
