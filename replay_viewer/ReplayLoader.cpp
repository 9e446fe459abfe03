// The replay list's loader: a worker thread that walks a folder and summarises every replay in it.
#include "replay_viewer/ReplayLoader.h"

#include "common/foundation/DiskDirectory.h"
#include "common/foundation/DiskOperator.h"
#include "common/foundation/FilePath.h"
#include "common/foundation/StringHelper.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

constexpr char16_t kReplayExtension[] = u"qp";
// Files waiting for a reader, per reader: enough that no reader waits for the walk.
constexpr std::size_t kQueuedPerReader = 4;
constexpr unsigned kMostReaders = 8;

} // namespace

ReplayLoader::ReplayLoader(QObject* parent) : QObject(parent) {
    qRegisterMetaType<ReplaySummary>();
}

ReplayLoader::~ReplayLoader() {
    Stop();
}

unsigned ReplayLoader::ReaderCount() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostReaders);
}

bool ReplayLoader::Start(const std::u16string& folder) {
    Stop();
    const quint64 generation = ++generation_;
    return thread_.Start([this, generation, folder] { Run(generation, folder); });
}

void ReplayLoader::Cancel() {
    cancel_.store(true);
    // Wakes a walk that waits for room in the queue and readers that wait for files. The lock
    // orders the request before a waiter's next look at it.
    { std::lock_guard<std::mutex> lock(queueMutex_); }
    filesQueued_.notify_all();
    fileTaken_.notify_all();
}

void ReplayLoader::Stop() {
    Cancel();
    thread_.Wait(platform::kInfinite);
    cancel_.store(false);
}

void ReplayLoader::Run(quint64 generation, const std::u16string& folder) {
    const unsigned readerCount = ReaderCount();
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
        queueLimit_ = kQueuedPerReader * readerCount;
        walkEnded_ = false;
    }
    std::vector<std::unique_ptr<platform::Thread>> readers;
    for (unsigned i = 0; i < readerCount; ++i) {
        auto reader = std::make_unique<platform::Thread>();
        if (!reader->Start([this, generation, folder] { Read(generation, folder); })) {
            break;
        }
        readers.push_back(std::move(reader));
    }
    // Without a reader thread the walk reads the files itself.
    ReplayReader ownReader;
    Walk(DiskDirectory(folder), folder, readers.empty() ? &ownReader : nullptr, generation);
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        walkEnded_ = true;
    }
    filesQueued_.notify_all();
    for (const auto& reader : readers) {
        reader->Wait(platform::kInfinite);
    }
    {
        // Files left by a scan that was asked to end.
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
    }
    emit Finished(generation);
}

bool ReplayLoader::Walk(const DiskItem& directory, const std::u16string& folder, ReplayReader* reader,
                        quint64 generation) {
    // Every name, also one that is not valid UTF-8: its replay is read through its true path and
    // listed under a name with replacement characters.
    DiskDirectory level(directory.GetName());
    DiskOperator().GetLevelOfEveryName(directory, level, u"*.*");
    for (auto& item : level.children) {
        if (IsCancelled()) {
            return false;
        }
        if (item->kind == DiskItem::kDirectory) {
            if (!Walk(*item, folder, reader, generation)) {
                return false;
            }
            continue;
        }
        if (ToLower(FilePath(item->GetName()).GetExtension()) != kReplayExtension) {
            continue;
        }
        if (reader != nullptr) {
            EmitRow(generation, ReplaySummary::FromFile(*item, folder, *reader));
        } else if (!Hand(std::move(item))) {
            return false;
        }
    }
    return true;
}

bool ReplayLoader::Hand(std::unique_ptr<DiskItem> file) {
    {
        std::unique_lock<std::mutex> lock(queueMutex_);
        fileTaken_.wait(lock, [&] { return IsCancelled() || queue_.size() < queueLimit_; });
        if (IsCancelled()) {
            return false;
        }
        queue_.push_back(std::move(file));
    }
    filesQueued_.notify_one();
    return true;
}

void ReplayLoader::Read(quint64 generation, const std::u16string& folder) {
    ReplayReader reader;
    for (;;) {
        std::unique_ptr<DiskItem> file;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            filesQueued_.wait(lock, [&] { return IsCancelled() || !queue_.empty() || walkEnded_; });
            if (IsCancelled() || queue_.empty()) {
                return;
            }
            file = std::move(queue_.front());
            queue_.pop_front();
        }
        fileTaken_.notify_one();
        EmitRow(generation, ReplaySummary::FromFile(*file, folder, reader));
    }
}

void ReplayLoader::EmitRow(quint64 generation, const ReplaySummary& summary) {
    std::lock_guard<std::mutex> lock(emitMutex_);
    if (!IsCancelled()) {
        emit RowFound(generation, summary);
    }
}
