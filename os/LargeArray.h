#pragma once

// An array of plain values for tables of one entry per line or per name of
// a large help file: zeroed, and in large files on huge pages (LargeBlock),
// so that a table of millions of entries costs a few page faults, not
// thousands.

#include "HeapReserve.h"

#include <cstddef>
#include <type_traits>
#include <vector>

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

namespace shp {

// A list of plain values that grows at its end a huge page at a time: no
// value is moved when it grows, and no memory is touched before it is
// used. For lists whose length is known only at their end.
template<typename T> class TLargeList
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    void push_back(const T &value)
    {
        if (m_size == m_chunks.size() * kPerChunk)
            m_chunks.emplace_back(kPerChunk);
        m_chunks.back()[m_size % kPerChunk] = value;
        ++m_size;
    }
    const T &operator[](std::size_t i) const { return m_chunks[i / kPerChunk][i % kPerChunk]; }
    std::size_t size() const { return m_size; }

private:
    static constexpr std::size_t kPerChunk = (std::size_t(2) << 20) / sizeof(T);

    std::vector<TLargeArray<T>> m_chunks;
    std::size_t m_size = 0;
};

} // namespace shp
