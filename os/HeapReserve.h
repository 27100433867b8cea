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

// Memory for one large table that is filled at once and then read at
// random: taken straight from the kernel (zeroed), and backed by huge pages
// where the program enabled the heap tuning (HeapReserve::Enable), so that
// filling it faults once per 2 MiB instead of once per 4 KiB. Elsewhere
// (another C library, tuning not enabled) plain zeroed heap memory.
class LargeBlock
{
public:
    LargeBlock() = default;
    // bytes zeroed bytes; throws std::bad_alloc where there is no memory.
    explicit LargeBlock(std::size_t bytes);
    ~LargeBlock();
    LargeBlock(LargeBlock &&other) noexcept;
    LargeBlock &operator=(LargeBlock &&other) noexcept;
    LargeBlock(const LargeBlock &) = delete;
    LargeBlock &operator=(const LargeBlock &) = delete;

    void *Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    void Release();

    void *m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false; // from mmap, not from the heap
};

} // namespace shp
