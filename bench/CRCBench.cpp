// Throughput of the CRC-16: a byte at a time over an in-memory stream, and eight bytes a step over
// the same bytes in memory (what the replay reader checks an inflated replay with).
#include "common/foundation/CRC.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

static void BM_CrcOneMegabyte(benchmark::State& state) {
    const std::string bytes(1 << 20, '\x5A');
    CRC crc;
    for (auto _ : state) {
        std::istringstream in(bytes);
        benchmark::DoNotOptimize(crc.Compute(in));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CrcOneMegabyte);

static void BM_CrcOneMegabyteInMemory(benchmark::State& state) {
    const std::string bytes(1 << 20, '\x5A');
    CRC crc;
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc.Compute(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CrcOneMegabyteInMemory);
