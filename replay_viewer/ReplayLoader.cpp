// The replay list's loader: a worker thread that walks a folder and summarises every replay in it.
#include "replay_viewer/ReplayLoader.h"

#include "common/foundation/DiskDirectory.h"
#include "common/foundation/DiskOperator.h"
#include "common/foundation/FilePath.h"
#include "common/foundation/StringHelper.h"

#include <memory>

namespace {

constexpr char16_t kReplayExtension[] = u"qp";

} // namespace

ReplayLoader::ReplayLoader(QObject* parent) : QObject(parent) {
    qRegisterMetaType<ReplaySummary>();
}

ReplayLoader::~ReplayLoader() {
    Stop();
}

bool ReplayLoader::Start(const std::u16string& folder) {
    Stop();
    const quint64 generation = ++generation_;
    return thread_.Start([this, generation, folder] { Run(generation, folder); });
}

void ReplayLoader::Cancel() {
    cancel_.store(true);
}

void ReplayLoader::Stop() {
    Cancel();
    thread_.Wait(platform::kInfinite);
    cancel_.store(false);
}

void ReplayLoader::Run(quint64 generation, const std::u16string& folder) {
    auto tree = std::make_unique<DiskDirectory>();
    DiskOperator().GetTree(folder, *tree, u"*.*");
    for (const auto& root : tree->children) {
        if (root->kind == DiskItem::kDirectory) {
            Walk(generation, static_cast<const DiskDirectory&>(*root), folder);
        }
    }
    tree.reset();
    emit Finished(generation);
}

bool ReplayLoader::Walk(quint64 generation, const DiskDirectory& directory, const std::u16string& folder) {
    for (const auto& item : directory.children) {
        if (IsCancelled()) {
            return false;
        }
        if (item->kind == DiskItem::kDirectory) {
            if (!Walk(generation, static_cast<const DiskDirectory&>(*item), folder)) {
                return false;
            }
            continue;
        }
        if (ToLower(FilePath(item->GetName()).GetExtension()) != kReplayExtension) {
            continue;
        }
        emit RowFound(generation, ReplaySummary::FromFile(*item, folder));
    }
    return true;
}
