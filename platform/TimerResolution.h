// Requests for a finer system timer, kept balanced; Linux needs none.
#pragma once

#include <cstdint>

namespace platform {

// The program asks for a 1 ms timer while its loops run, so that their sleeps end on time, and
// gives the request back at shut-down. Linux sleeps already end within microseconds (high-
// resolution timers with a 50 us slack), so nothing is changed in the system: the requests are
// only counted, per period, so that every Begin is matched by exactly one End.
// Both are safe from any thread.

// kTimerOk, or kTimerNoCanDo for a period of 0.
uint32_t BeginTimerPeriod(uint32_t periodMs);

// kTimerOk, or kTimerNoCanDo when no Begin of that period is outstanding (nothing changes then).
uint32_t EndTimerPeriod(uint32_t periodMs);

// The number of Begin calls of that period not yet matched by an End.
int OutstandingTimerPeriods(uint32_t periodMs);

constexpr uint32_t kTimerOk = 0;
constexpr uint32_t kTimerNoCanDo = 97;

} // namespace platform
