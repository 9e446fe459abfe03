// Speed and memory of the typing automata: building a word's automaton, stepping a key.
#include "input/InputAutomaton.h"
#include "input/InputAutomatonBuilderQwerty.h"
#include "input/InputCustom.h"
#include "input/RomanCustom.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Every allocation of the program is counted, so that a build's memory can be read off.
namespace {
std::size_t g_allocatedBytes = 0;
std::size_t g_allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    g_allocatedBytes += size;
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// The pairing of malloc in operator new with free here is right; GCC cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// Readings of 5, 20 and 60 kana, as the game's word lists hold them.
const std::u16string kReading5 = u"じてんしゃ";
const std::u16string kReading20 = u"にほんごのにゅうりょくをれんしゅうしよう";
const std::u16string kReading60 = u"にほんごのにゅうりょくをれんしゅうしよう"
                                  u"あたらしいぱそこんでしゅくだいをしたよね"
                                  u"ちいさなねこがまどのそとをみていましたよ";

const std::u16string& Reading(int kana) {
    return kana == 5 ? kReading5 : (kana == 20 ? kReading20 : kReading60);
}

const InputAutomatonBuilderQwerty& Builder() {
    static InputAutomatonBuilderQwerty builder;
    static bool filled = false;
    if (!filled) {
        builder.Init(nullptr);
        filled = true;
    }
    return builder;
}

// Building one automaton and freeing it again with DeleteAll, as the game does per word.
void BM_BuildRomaji(benchmark::State& state) {
    const std::u16string& reading = Reading(static_cast<int>(state.range(0)));
    const InputAutomatonBuilderQwerty& builder = Builder();
    for (auto _ : state) {
        benchmark::DoNotOptimize(builder.Build(reading));
        InputAutomaton::DeleteAll();
    }
    state.counters["kana"] = static_cast<double>(reading.size());
}
BENCHMARK(BM_BuildRomaji)->Arg(5)->Arg(20)->Arg(60)->Unit(benchmark::kMicrosecond);

// The memory one automaton takes: bytes and allocations made by Build, nodes and edges.
void BM_AutomatonMemory(benchmark::State& state) {
    const std::u16string& reading = Reading(static_cast<int>(state.range(0)));
    const InputAutomatonBuilderQwerty& builder = Builder();
    std::size_t bytes = 0;
    std::size_t allocations = 0;
    std::size_t nodes = 0;
    std::size_t edges = 0;
    for (auto _ : state) {
        InputAutomaton::DeleteAll();
        const std::size_t bytesBefore = g_allocatedBytes;
        const std::size_t allocationsBefore = g_allocations;
        InputAutomaton* start = builder.Build(reading);
        benchmark::DoNotOptimize(start);
        bytes = g_allocatedBytes - bytesBefore;
        allocations = g_allocations - allocationsBefore;
        nodes = InputAutomaton::GetCount();
    }
    // Count the edges of the last automaton by walking every node reachable from its start.
    std::vector<const InputAutomaton*> stack;
    std::vector<const InputAutomaton*> seen;
    InputAutomaton::DeleteAll();
    stack.push_back(builder.Build(reading));
    while (!stack.empty()) {
        const InputAutomaton* node = stack.back();
        stack.pop_back();
        bool known = false;
        for (const InputAutomaton* s : seen) {
            known = known || s == node;
        }
        if (known) {
            continue;
        }
        seen.push_back(node);
        edges += node->GetTransitionCount();
        for (auto it = node->Begin(); it != node->End(); ++it) {
            stack.push_back(it->second.next);
        }
    }
    InputAutomaton::DeleteAll();
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["edges"] = static_cast<double>(edges);
}
BENCHMARK(BM_AutomatonMemory)->Arg(5)->Arg(20)->Arg(60)->Iterations(20);

// One key step through a word being typed (accepted keys, the player's preferences learning).
void BM_StepKey(benchmark::State& state) {
    const InputAutomatonBuilderQwerty& builder = Builder();
    InputAutomaton::DeleteAll();
    InputAutomaton* start = builder.Build(kReading20);
    // The keys of the guide's path from the start node to the end.
    std::vector<KeyCode> keys;
    for (const InputAutomaton* node = start; !node->IsFinal(); node = node->Begin()->second.next) {
        keys.push_back(node->Begin()->first);
    }
    RomanCustom player;
    InputAutomaton* current = start;
    std::size_t i = 0;
    for (auto _ : state) {
        bool accepted = false;
        current = current->Input(keys[i], accepted, player);
        benchmark::DoNotOptimize(accepted);
        if (++i == keys.size()) {
            i = 0;
            current = start;
        }
    }
    InputAutomaton::DeleteAll();
}
BENCHMARK(BM_StepKey);

// A refused key: the miss path.
void BM_StepRefusedKey(benchmark::State& state) {
    const InputAutomatonBuilderQwerty& builder = Builder();
    InputAutomaton::DeleteAll();
    InputAutomaton* start = builder.Build(kReading20);
    InputCustom listener;
    for (auto _ : state) {
        bool accepted = true;
        benchmark::DoNotOptimize(start->Input(0x01, accepted, listener));
        benchmark::DoNotOptimize(accepted);
    }
    InputAutomaton::DeleteAll();
}
BENCHMARK(BM_StepRefusedKey);

} // namespace
