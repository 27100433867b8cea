#pragma once

// An array of plain values for the check's tables of one entry per line or
// per name: zeroed, and in large files on huge pages (LargeBlock), so that
// a table of millions of entries costs a few page faults, not thousands.
// Internal to the checker.

#include "HeapReserve.h"

#include <cstddef>
#include <type_traits>

namespace shp {

template<typename T> class TLargeArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    TLargeArray() = default;
    // count values, every byte zero.
    explicit TLargeArray(std::size_t count)
        : m_block(count * sizeof(T))
        , m_data(static_cast<T *>(m_block.Data()))
        , m_size(count)
    {
    }

    T &operator[](std::size_t i) { return m_data[i]; }
    const T &operator[](std::size_t i) const { return m_data[i]; }
    std::size_t size() const { return m_size; }
    const T *data() const { return m_data; }

private:
    LargeBlock m_block;
    T *m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace shp
