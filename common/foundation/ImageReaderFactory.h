// A maker of one kind of image reader, with its name and the file extensions it serves.
#pragma once

#include "common/foundation/ImageReader.h"

#include <memory>
#include <string>
#include <vector>

class ImageReaderFactory {
public:
    virtual ~ImageReaderFactory() = default;
    // A new reader, owned by the caller.
    virtual std::unique_ptr<ImageReader> Create() = 0;

    const std::u16string& GetName() const { return name_; }
    // Lower case, without the dot, in the order the factory lists them.
    const std::vector<std::u16string>& GetExtensions() const { return extensions_; }

protected:
    ImageReaderFactory(std::u16string name, std::vector<std::u16string> extensions)
        : name_(std::move(name)), extensions_(std::move(extensions)) {}

private:
    std::u16string name_;
    std::vector<std::u16string> extensions_;
};
