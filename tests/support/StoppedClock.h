#pragma once

#include <atomic>

namespace quillo::test
{
// A clock for TransferRun::setClock that stands still until a test moves it,
// so that what happens within or after an answer's time does not depend on
// how fast a loaded machine runs.
struct StoppedClock
{
    static inline std::atomic<double> nowMs { 1.0e6 };

    static double now() { return nowMs.load(); }
    static void advance (double ms) { nowMs.store (nowMs.load() + ms); }
};
} // namespace quillo::test
