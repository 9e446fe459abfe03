// The registered image reader factories, searched by file extension.
#include "common/foundation/ImageReaderManager.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/Image.h"
#include "common/foundation/StringHelper.h"

// Keeps the factories it is handed and finds one by a linear search, so of two serving the same
// extension the earlier wins.
ImageReaderManager::~ImageReaderManager() {
    for (auto& factory : factories_) {
        factory.reset();
    }
}

void ImageReaderManager::AddFactory(std::unique_ptr<ImageReaderFactory> factory) {
    // Dropping a null here lets GetFactory dereference each entry untested.
    if (factory) {
        factories_.push_back(std::move(factory));
    }
}

ImageReaderFactory& ImageReaderManager::GetFactory(const std::u16string& extension) const {
    // Only the request is lower-cased; an extension listed in capitals would never match.
    const std::u16string wanted = ToLower(extension);
    for (const auto& factory : factories_) {
        for (const std::u16string& served : factory->GetExtensions()) {
            if (served == wanted) {
                return *factory;
            }
        }
    }
    throw Image::not_support(GetCommonMessage(126));
}
