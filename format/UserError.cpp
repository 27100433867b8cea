#include "UserError.h"

std::string FormatMessage(const std::string &pattern, const std::string &value)
{
    std::string::size_type at = pattern.find("%s");
    if (at == std::string::npos)
        at = pattern.find("%d");
    if (at == std::string::npos)
        return pattern;
    return pattern.substr(0, at) + value + pattern.substr(at + 2);
}
