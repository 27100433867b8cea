/*
 * Fills placeholders in message patterns and turns caught exceptions into text, wrapping
 * unexpected ones in such a pattern.
 */
#include "UserError.h"

#include <new>

namespace shp {

std::string MessageWith(const std::string &pattern, const std::string &value)
{
    std::string::size_type at = pattern.find("%s");
    if (at == std::string::npos)
        at = pattern.find("%d");
    if (at == std::string::npos)
        return pattern;
    // Either placeholder is two bytes, hence the 2; one occurrence is filled, and a "%s" inside
    // value stays.
    return pattern.substr(0, at) + value + pattern.substr(at + 2);
}

std::string MessageFor(const std::exception &error)
{
    if (dynamic_cast<const UserError *>(&error))
        return error.what();
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return Msg::OutOfMemory;
    return MessageWith(Msg::UnexpectedFault, error.what());
}

} // namespace shp
