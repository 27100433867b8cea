#pragma once

#include <functional>

namespace shp {

// Runs second on a thread of its own and first on this one, at the same
// time, and returns once both have ended. Where no thread can be had,
// second runs after first, on this thread. An exception of first (or else
// of second) is thrown on once both have ended; each is written so that
// the other can end when it fails (first, for one, lets second stop waiting
// for what first will never give).
void RunOnTwoThreads(const std::function<void()> &first, const std::function<void()> &second);

} // namespace shp
