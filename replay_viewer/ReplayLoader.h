// The replay list's loader: a worker thread that walks a folder and summarises every replay in it.
#pragma once

#include "platform/Thread.h"
#include "replay_viewer/ReplaySummary.h"

#include <QObject>

#include <atomic>
#include <string>

class DiskDirectory;

// Owned by the list on the user-interface thread, which alone calls Start, Cancel, Stop and
// IsRunning. Each Start begins a scan with a new number (its generation) on a thread of its own:
// the scan lists the folder and its subfolders (symbolic links to folders are not followed),
// and for every file whose extension is "qp" in any case it builds a ReplaySummary and emits
// RowFound. Signals are emitted on the loader's thread; connect them queued, so the scan never
// waits for the user interface (the user interface may wait for the scan without a deadlock).
// Rows of an earlier scan may still be queued after a new Start: receivers drop every row whose
// generation is not GetGeneration().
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
    // Asks the running scan to end: it looks before every folder entry and returns from every
    // level once asked. Returns at once; may be called from any thread.
    void Cancel();
    // Cancel, then wait without a time limit until the scan's thread has ended; the request to
    // end is then withdrawn for the next scan.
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
    // Scan `generation` has walked the whole folder or seen a request to end; its last signal.
    void Finished(quint64 generation);

private:
    void Run(quint64 generation, const std::u16string& folder);
    // False when the scan was asked to end.
    bool Walk(quint64 generation, const DiskDirectory& directory, const std::u16string& folder);

    platform::Thread thread_;
    std::atomic<bool> cancel_{false};
    quint64 generation_ = 0;
};
