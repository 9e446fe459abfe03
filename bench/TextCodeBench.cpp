// Reading a large Shift-JIS text into wide strings, against iconv converting the same bytes.
#include "common/foundation/KanjiCode.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/KanjiLine.h"
#include "common/foundation/KanjiReaderSJIS.h"
#include "common/foundation/KanjiWriterUnicode.h"
#include "common/foundation/TextCodeSetup.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// Times five ways of turning Shift-JIS text into UTF-16: line by line from a file, a whole file at
// once, a spawned iconv program, one ToWide call in memory, and the iconv library. They share one
// generated sample, kept both in memory and in a temporary file, which Sample builds on first use.
// A benchmark that completes its loop ends in Account, which counts source bytes, so the rates can
// be compared directly.
extern char** environ;

namespace {

constexpr std::size_t kTextBytes = 32u << 20;

// Japanese-looking text: lines of 10 to 60 characters, mostly kanji and kana, some ASCII and
// half-width katakana, each line ended by CR LF. Written to a temporary file once per run.
class SampleText {
public:
    SampleText() {
        unsigned int x = 20240601;
        auto next = [&x](unsigned int range) {
            // Unsigned overflow wraps by definition, and the fixed seed repeats the sequence on
            // every run. The low bits of such a generator cycle quickly, so the shift drops them
            // before the remainder is taken.
            x = x * 1664525u + 1013904223u;
            return (x >> 8) % range;
        };
        // Size is checked only between lines. The longest line is 60 two-byte characters plus CR
        // LF, 122 bytes, so the overshoot fits in the extra 256 and nothing reallocates.
        bytes_.reserve(kTextBytes + 256);
        while (bytes_.size() < kTextBytes) {
            const unsigned int length = 10 + next(51);
            for (unsigned int i = 0; i < length; ++i) {
                // The thresholds are cumulative percentages: 45 kanji, 30 hiragana, 10 katakana,
                // 10 ASCII and 5 half-width katakana.
                const unsigned int kind = next(100);
                unsigned char s1;
                unsigned char s2;
                if (kind < 45) {
                    JISToSJIS(0x30 + next(0x1F), 0x21 + next(94), s1, s2); // level 1 kanji, rows 16 to 46
                } else if (kind < 75) {
                    JISToSJIS(0x24, 0x21 + next(83), s1, s2); // hiragana
                } else if (kind < 85) {
                    JISToSJIS(0x25, 0x21 + next(86), s1, s2); // katakana
                } else if (kind < 95) {
                    bytes_.push_back(static_cast<char>(0x21 + next(94)));
                    continue;
                } else {
                    // Gives 0xA1 to 0xDF, the single-byte katakana range; like ASCII it skips the
                    // two-byte append below.
                    bytes_.push_back(static_cast<char>(0xA1 + next(63)));
                    continue;
                }
                bytes_.push_back(static_cast<char>(s1));
                bytes_.push_back(static_cast<char>(s2));
            }
            bytes_ += "\r\n";
        }
        char path[] = "/tmp/quellan-bench-sjis-XXXXXX";
        // mkstemp writes the chosen name over the X's, so path must be a writable array. It also
        // creates the file, which is reopened by name below.
        const int fd = ::mkstemp(path);
        if (fd < 0) {
            throw std::runtime_error("mkstemp failed");
        }
        ::close(fd);
        path_ = path;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a benchmark opens it.
        std::ofstream(path_, std::ios::binary)
            .write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    }
    ~SampleText() { std::remove(path_.c_str()); }

    const std::string& Bytes() const { return bytes_; }
    const std::string& Path() const { return path_; }

private:
    std::string bytes_;
    std::string path_;
};

const SampleText& Sample() {
    // Built once, on the first call; its destructor removes the file at normal program exit.
    static const SampleText sample;
    return sample;
}

void Account(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Sample().Bytes().size()));
}

// The way the programs read text files: line by line through the Shift-JIS reader, each line
// turned into a wide string.
void BM_ReadFileLinesToWide(benchmark::State& state) {
    if (!SetupTextCodes()) {
        state.SkipWithError("no CP932 converter");
        return;
    }
    std::vector<std::u16string> lines;
    for (auto _ : state) {
        std::ifstream in(Sample().Path(), std::ios::binary);
        // Reader, writer and line are made anew for each pass, so no state carries over from the
        // previous one.
        KanjiReaderSJIS reader("");
        KanjiWriterUnicode units("", ByteOrder::BigEndian);
        KanjiLine line;
        std::string internal;
        // Clearing keeps the vector's capacity, so later passes do not pay again for growing it.
        lines.clear();
        while (line.Read(reader, in)) {
            line.Get(units, internal);
            // The flag is false here because internal holds the writer's big-endian units; the
            // calls that pass true hand over raw Shift-JIS bytes.
            lines.push_back(ToWide(internal, false));
        }
        benchmark::DoNotOptimize(lines.data());
    }
    Account(state);
}
BENCHMARK(BM_ReadFileLinesToWide)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole file read at once and converted with one ToWide call.
void BM_ReadFileToWide(benchmark::State& state) {
    for (auto _ : state) {
        // Opening at the end makes tellg return the file size; the seek back to 0 must come before
        // the read.
        std::ifstream in(Sample().Path(), std::ios::binary | std::ios::ate);
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const std::u16string text = ToWide(bytes, true);
        benchmark::DoNotOptimize(text.data());
    }
    Account(state);
}
BENCHMARK(BM_ReadFileToWide)->Unit(benchmark::kMillisecond)->UseRealTime();

// iconv(1) converting the same file to UTF-16, its output thrown away.
void BM_IconvProgram(benchmark::State& state) {
    // argv points into this string, so it has to outlive every spawn in the loop.
    const std::string path = Sample().Path();
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("iconv"),
                        const_cast<char*>("-f"),
                        const_cast<char*>("CP932"),
                        const_cast<char*>("-t"),
                        const_cast<char*>("UTF-16"),
                        const_cast<char*>(path.c_str()),
                        nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "iconv", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        // The order matters: waitpid runs only after a successful spawn, since pid would otherwise
        // still be 0, and status is examined only once waitpid has filled it.
        if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("iconv(1) failed");
            return;
        }
    }
    Account(state);
}
// Wall time is needed here because the conversion runs in a child process, whose CPU time is not
// this process's own.
BENCHMARK(BM_IconvProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

// In memory: ToWide against iconv(3) on the same bytes.
void BM_ToWideInMemory(benchmark::State& state) {
    const std::string& bytes = Sample().Bytes();
    for (auto _ : state) {
        const std::u16string text = ToWide(bytes, true);
        benchmark::DoNotOptimize(text.data());
    }
    Account(state);
}
BENCHMARK(BM_ToWideInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IconvLibraryInMemory(benchmark::State& state) {
    const std::string& bytes = Sample().Bytes();
    std::u16string text;
    for (auto _ : state) {
        iconv_t cd = iconv_open("UTF-16LE", "CP932");
        // One UTF-16 unit per source byte is enough, as a one-byte or two-byte character becomes a
        // single unit.
        text.assign(bytes.size(), u'\0');
        char* src = const_cast<char*>(bytes.data());
        std::size_t srcLeft = bytes.size();
        char* dst = reinterpret_cast<char*>(text.data());
        std::size_t dstLeft = text.size() * 2;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            state.SkipWithError("iconv(3) failed");
        }
        // dstLeft counts bytes, hence the halving. With 8 source bytes making 5 units, 16 - 10 = 6
        // bytes remain and the size becomes 8 - 3 = 5.
        text.resize(text.size() - dstLeft / 2);
        iconv_close(cd);
        benchmark::DoNotOptimize(text.data());
    }
    Account(state);
}
BENCHMARK(BM_IconvLibraryInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
