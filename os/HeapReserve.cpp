#include "HeapReserve.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define SHP_HEAP_RESERVE 1
#endif

namespace shp {

namespace {
constexpr std::size_t kThreshold = std::size_t(4) << 20; // smaller loads fault little
constexpr std::size_t kMaxReserve = std::size_t(1) << 30; // M_TOP_PAD is an int
constexpr int kDefaultTopPad = 128 * 1024; // glibc's default
constexpr std::size_t kProbe = 64 * 1024; // below the mmap threshold: taken from the heap
// From this size on a LargeBlock is mapped on its own, in huge pages: a
// first touch of a small page can cost microseconds (on virtual machines
// above all), clearing a huge page some hundred.
constexpr std::size_t kLargeBlockThreshold = 256 * 1024;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
bool g_enabled = false; // the program chose the tuning at start
} // namespace

void HeapReserve::Enable()
{
    g_enabled = true;
}

bool HeapReserve::Enabled()
{
    return g_enabled;
}

HeapReserve::HeapReserve(std::size_t bytes)
{
#ifdef SHP_HEAP_RESERVE
    if (!g_enabled || bytes < kThreshold)
        return;
    if (bytes > kMaxReserve)
        bytes = kMaxReserve;
    // The next growth of the heap takes the whole amount at once.
    if (mallopt(M_TOP_PAD, static_cast<int>(bytes)) != 1)
        return;
    m_active = true;
    // Allocate until the heap grows; the fresh part is untouched memory.
    char *const before = static_cast<char *>(sbrk(0));
    void *probes[64];
    int count = 0;
    while (count < 64 && static_cast<char *>(sbrk(0)) == before) {
        probes[count] = std::malloc(kProbe);
        if (!probes[count])
            break;
        ++count;
    }
    char *const end = static_cast<char *>(sbrk(0));
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(before) + page - 1) & ~(page - 1);
    if (end > before && reinterpret_cast<std::uintptr_t>(end) > start)
        madvise(reinterpret_cast<void *>(start), reinterpret_cast<std::uintptr_t>(end) - start,
            MADV_HUGEPAGE);
    // Freed while the large top pad holds, so the heap is not trimmed back.
    for (int i = 0; i < count; ++i)
        std::free(probes[i]);
#else
    (void)bytes;
#endif
}

HeapReserve::~HeapReserve()
{
#ifdef SHP_HEAP_RESERVE
    if (m_active)
        mallopt(M_TOP_PAD, kDefaultTopPad);
#endif
}

LargeBlock::LargeBlock(std::size_t bytes)
    : m_size(bytes)
{
#ifdef SHP_HEAP_RESERVE
    if (g_enabled && bytes >= kLargeBlockThreshold) {
        // Whole huge pages, aligned to their size: the kernel backs only
        // an aligned stretch with a huge page.
        const std::size_t mapped = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        void *p = mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE,
            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        const auto raw = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t aligned = (raw + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
        if (aligned > raw)
            munmap(p, aligned - raw);
        if (const std::uintptr_t tail = raw + mapped + kHugePage - (aligned + mapped))
            munmap(reinterpret_cast<void *>(aligned + mapped), tail);
        m_data = reinterpret_cast<void *>(aligned);
        m_size = mapped;
        madvise(m_data, mapped, MADV_HUGEPAGE);
        m_mapped = true;
        return;
    }
#endif
    m_data = std::calloc(bytes ? bytes : 1, 1);
    if (!m_data)
        throw std::bad_alloc();
}

LargeBlock::~LargeBlock()
{
    Release();
}

LargeBlock::LargeBlock(LargeBlock &&other) noexcept
    : m_data(other.m_data)
    , m_size(other.m_size)
    , m_mapped(other.m_mapped)
{
    other.m_data = nullptr;
    other.m_size = 0;
}

LargeBlock &LargeBlock::operator=(LargeBlock &&other) noexcept
{
    if (this != &other) {
        Release();
        m_data = other.m_data;
        m_size = other.m_size;
        m_mapped = other.m_mapped;
        other.m_data = nullptr;
        other.m_size = 0;
    }
    return *this;
}

void LargeBlock::Release()
{
#ifdef SHP_HEAP_RESERVE
    if (m_mapped && m_data) {
        munmap(m_data, m_size);
        m_data = nullptr;
        return;
    }
#endif
    std::free(m_data);
    m_data = nullptr;
}

} // namespace shp
