#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace folioweb {

// A stack of 8-bit element codes: the HTML elements that are open in the
// page, or the styles waiting to be written. Duplicates are allowed. Code 0
// stands for "none" and is never pushed. Beside the entries the stack keeps
// a count per code, so Contains answers in constant time however deep the
// stack grows.
class TTagStack
{
public:
    TTagStack() = default;
    TTagStack(const TTagStack &) = delete;
    TTagStack &operator=(const TTagStack &) = delete;

    // The code of the top entry; 0 for an empty stack.
    uint8_t Top() const { return m_codes.empty() ? 0 : m_codes.back(); }

    // Puts code on top.
    void Push(uint8_t code)
    {
        m_codes.push_back(code);
        ++m_count[code];
    }

    // Removes the top entry; does nothing on an empty stack.
    void Pop()
    {
        if (m_codes.empty())
            return;
        --m_count[m_codes.back()];
        m_codes.pop_back();
    }

    bool IsEmpty() const { return m_codes.empty(); }

    // Removes every entry.
    void Clear();

    // True when any entry, at any depth, holds code. Constant time.
    bool Contains(uint8_t code) const { return m_count[code] != 0; }

    // Removes the topmost entry holding code; the entries above and below it
    // keep their order. Does nothing when no entry holds code.
    void RemoveTopmost(uint8_t code);

    // Number of entries, and the entry at an index counted from the bottom
    // (0 is the bottom entry; index must be below Size()).
    size_t Size() const { return m_codes.size(); }
    uint8_t At(size_t fromBottom) const { return m_codes[fromBottom]; }

private:
    std::vector<uint8_t> m_codes; // bottom first
    std::array<size_t, 256> m_count {}; // entries per code
};

} // namespace folioweb
