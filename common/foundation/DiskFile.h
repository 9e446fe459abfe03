// A file entry of a listed directory tree.
#pragma once

#include "common/foundation/DiskItem.h"

class DiskFile final : public DiskItem {
public:
    explicit DiskFile(std::u16string itemName, std::string itemSystemPath = {})
        : DiskItem(kFile, std::move(itemName), std::move(itemSystemPath)) {}
};
