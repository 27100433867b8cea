#pragma once

#include <cstdio>
#include <cstdlib>

// Stops a fuzz run with the line of the broken invariant, so that a finding
// says what broke.
inline void CheckAt(bool ok, const char *file, int line)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken at %s:%d\n", file, line);
        std::abort();
    }
}
#define FUZZ_CHECK(ok) CheckAt((ok), __FILE__, __LINE__)
