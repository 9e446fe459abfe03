// Reads a replay file record by record: the one reader behind MessageHolder::Load and the replay
// list's summaries, so both take the same records from any file, whole or damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

// The file's layout is described at MessageHolder. A reading goes Inflate, ReadVersion, then Next
// until it gives false or throws; a reader is then ready for the next file and keeps its buffer,
// so one reader per thread reads file after file without allocating anew (a buffer grown beyond
// a few MiB by one large file is let go at the next Inflate). One thread at a time.
class ReplayReader {
public:
    // One well-formed record as it lies in the inflated content.
    struct Record {
        std::int32_t senderId = 0;
        std::int32_t kind = 0;
        // `fieldCount` values in the host's order; valid until the reader's next call.
        const std::int32_t* fields = nullptr;
        std::size_t fieldCount = 0;
    };

    ReplayReader() = default;
    ReplayReader(const ReplayReader&) = delete;
    ReplayReader& operator=(const ReplayReader&) = delete;

    // Inflates the whole stream into the reader's buffer. A stream cut short gives what it holds.
    // Throws FileCoder::exec_error with zlib's text for a damaged stream, file_error
    // MessageHolder::kInvalidDataText when it inflates to more than `maxContentBytes`.
    void Inflate(std::istream& input, std::size_t maxContentBytes);

    // Reads the version and lowers the process's effective version (PellumConst) to it when it
    // is older. Throws file_error "File Error." when the content is shorter than a version,
    // file_error MessageHolder::kNewerVersionText for a version above the build's own.
    void ReadVersion();

    // The next record that is a well-formed message of its kind; the others are skipped and
    // logged as any received message would be. False once the records are complete and the
    // stored check value agrees. Throws file_error with the file's texts when the content goes
    // wrong: "File Error." for a record or a check value cut short, kInvalidDataText for a
    // record length that is negative or no multiple of 4 and for a check value that differs.
    // The records given before stay valid data of the file; after a failure Next gives false.
    bool Next(Record& record);

private:
    // The content as 32-bit words: every record's fields start at a multiple of 4 bytes, so they
    // are read in place.
    std::vector<std::int32_t> words_;
    // Fields turned into the host's order where it is not little-endian.
    std::vector<std::int32_t> swapped_;
    std::size_t size_ = 0;
    std::size_t at_ = 0;
    bool done_ = true;
};
