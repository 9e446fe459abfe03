// The registered image reader factories, searched by file extension.
#pragma once

#include "common/foundation/ImageReaderFactory.h"

#include <memory>
#include <string>
#include <vector>

// Owns its factories and deletes them first to last. Registration and lookup are not locked:
// register before other threads look up.
class ImageReaderManager final {
public:
    ImageReaderManager() = default;
    ~ImageReaderManager();
    ImageReaderManager(const ImageReaderManager&) = delete;
    ImageReaderManager& operator=(const ImageReaderManager&) = delete;

    // Appends a factory; the manager owns it from now on.
    void AddFactory(std::unique_ptr<ImageReaderFactory> factory);
    // The first factory, in registration order, that lists `extension` (no dot) lower-cased.
    // The factory stays the manager's. Throws Image::not_support with common message 126 when
    // none does.
    ImageReaderFactory& GetFactory(const std::u16string& extension) const;

private:
    std::vector<std::unique_ptr<ImageReaderFactory>> factories_;
};
