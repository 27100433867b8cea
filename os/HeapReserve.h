#pragma once

#include <cstddef>

namespace shp {

// While alive, lets the heap grow in one step by about `bytes` and asks the
// kernel to back that fresh part with huge pages. Loading a large help file
// allocates one string per line; with 4 KiB pages every first touch of new
// heap memory is a page fault, and on a virtual machine the faults of a
// 200 MB file (some 50,000) take longer than reading and splitting it.
// Sizes below 4 MiB do nothing. Only with glibc on Linux; elsewhere a no-op.
//
// It changes settings of the whole process's heap, so it is the program's
// choice: a program that loads large help files calls Enable() once at
// start; until then (in tests, in other programs) a HeapReserve does nothing.
class HeapReserve
{
public:
    // Lets every HeapReserve from now on take effect.
    static void Enable();
    static bool Enabled();

    explicit HeapReserve(std::size_t bytes);
    ~HeapReserve();
    HeapReserve(const HeapReserve &) = delete;
    HeapReserve &operator=(const HeapReserve &) = delete;

private:
    bool m_active = false;
};

} // namespace shp
