// A directory entry of a listed directory tree, owning the entries below it.
#include "common/foundation/DiskDirectory.h"

DiskDirectory::~DiskDirectory() {
    for (auto& child : children) {
        child.reset();
    }
}
