// The replay list's loader: a worker thread that walks a folder and summarises every replay in it.
#pragma once

#include "platform/Thread.h"
#include "replay_viewer/ReplaySummary.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class DiskItem;

// Owned by the list on the user-interface thread, which alone calls Start, Stop and IsRunning.
// Each Start begins a scan with a new number (its generation) on a thread of its own: the scan
// lists the folder and its subfolders one level at a time (symbolic links to folders are not
// followed; names that are not valid UTF-8 are listed too, see ReplaySummary::nameExact), and
// hands every file whose extension is "qp" in any case to a few reader threads,
// which build its ReplaySummary and emit RowFound. Rows therefore come in no particular order;
// the list places each where its sort puts it. Signals are emitted on the scan's threads, one at a
// time; connect them queued, so the scan never waits for the user interface (the user interface
// may wait for the scan without a deadlock). Rows of an earlier scan may still be queued after a
// new Start: receivers drop every row whose generation is not GetGeneration().
//
// Memory: the scan holds the folder levels it is in, a short queue of files and one reading
// buffer per reader thread, whatever the number of files.
class ReplayLoader final : public QObject {
    Q_OBJECT

public:
    explicit ReplayLoader(QObject* parent = nullptr);
    // Stops a running scan.
    ~ReplayLoader() override;
    ReplayLoader(const ReplayLoader&) = delete;
    ReplayLoader& operator=(const ReplayLoader&) = delete;

    // Stops a running scan (as Stop), then scans `folder` (a folder path; a missing folder gives
    // no rows). The generation goes up by one. False when no thread could be started (nothing is
    // scanned and nothing is emitted then).
    bool Start(const std::u16string& folder);
    // Asks the running scan to end: the walk looks before every folder entry and each reader
    // before every file, and no row is emitted once the request is seen (a row being emitted at
    // that moment still arrives). Returns at once; may be called from any thread, also from a
    // slot connected directly to RowFound.
    void Cancel();
    // Cancel, then wait without a time limit until the scan's threads have ended; the request
    // to end is then withdrawn for the next scan.
    void Stop();
    // True from Cancel until Stop or the next Start withdraws the request.
    bool IsCancelled() const { return cancel_.load(); }
    // True from Start until the scan's thread has returned.
    bool IsRunning() const { return thread_.IsRunning(); }
    // The generation of the latest Start; 0 before the first.
    quint64 GetGeneration() const { return generation_; }

signals:
    // One replay of scan `generation`.
    void RowFound(quint64 generation, const ReplaySummary& summary);
    // Scan `generation` has read every replay of the folder or seen a request to end; its last
    // signal.
    void Finished(quint64 generation);

private:
    // The number of reader threads of a scan: one per processor, at most eight.
    static unsigned ReaderCount();
    void Run(quint64 generation, const std::u16string& folder);
    // Walks one folder level; false when the scan was asked to end.
    bool Walk(const DiskItem& directory, const std::u16string& folder, ReplayReader* reader,
              quint64 generation);
    // Gives a file to the reader threads, waiting while their queue is full; false when the scan
    // was asked to end.
    bool Hand(std::unique_ptr<DiskItem> file);
    // A reader thread: summarises the queued files until the walk has ended and the queue is
    // empty, or the scan is asked to end.
    void Read(quint64 generation, const std::u16string& folder);
    void EmitRow(quint64 generation, const ReplaySummary& summary);

    platform::Thread thread_;
    std::atomic<bool> cancel_{false};
    quint64 generation_ = 0;

    // The files between the walk and the readers, under `queueMutex_`.
    std::mutex queueMutex_;
    // A file was queued or the walk ended (readers wait on it); a file was taken (the walk waits
    // on it). Both are told of a request to end.
    std::condition_variable filesQueued_;
    std::condition_variable fileTaken_;
    std::deque<std::unique_ptr<DiskItem>> queue_;
    std::size_t queueLimit_ = 0;
    bool walkEnded_ = false;
    // One row at a time, and none once the scan is asked to end.
    std::mutex emitMutex_;
};
