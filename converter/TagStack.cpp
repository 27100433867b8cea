/*
 * Removes entries in bulk or from the middle, keeping the per-code counts in step.
 */
#include "TagStack.h"

namespace folioweb {

void TTagStack::Clear()
{
    // Runs before the clear, which discards the codes to uncount.
    for (uint8_t code : m_codes)
        --m_count[code];
    m_codes.clear();
}

void TTagStack::RemoveTopmost(uint8_t code)
{
    if (!Contains(code))
        return;
    // Removing 3 from 3, 4, 3, 5 leaves 3, 4, 5.
    for (size_t i = m_codes.size(); i-- > 0;) {
        if (m_codes[i] == code) {
            m_codes.erase(m_codes.begin() + static_cast<std::ptrdiff_t>(i));
            --m_count[code];
            return;
        }
    }
}

} // namespace folioweb
