/*
 * Runs a handler's work and turns a std::exception into a shown message.
 */
#include "ErrorBoundary.h"

#include "UserError.h"

#include <exception>

namespace shp {

namespace ErrorBoundary {

bool RunHandler(const ErrorShower &show, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        // Outside the try block, so an exception from show itself reaches the caller.
        show(QString::fromUtf8(MessageFor(error)));
    }
    return false;
}

} // namespace ErrorBoundary

} // namespace shp
