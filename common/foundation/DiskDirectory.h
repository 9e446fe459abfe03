// A directory entry of a listed directory tree, owning the entries below it.
#pragma once

#include "common/foundation/DiskItem.h"

#include <memory>
#include <vector>

class DiskDirectory final : public DiskItem {
public:
    // A fresh directory to list into is made with an empty name.
    explicit DiskDirectory(std::u16string itemName = {}, std::string itemSystemPath = {})
        : DiskItem(kDirectory, std::move(itemName), std::move(itemSystemPath)) {}
    // Deletes the children, first child first.
    ~DiskDirectory() override;

    // In listing order (see DiskOperator::GetTree); owned.
    std::vector<std::unique_ptr<DiskItem>> children;
};
