// Throughput of the CRC-16 over an in-memory stream.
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
