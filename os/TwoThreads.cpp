/*
 * Runs two functions side by side and passes on at most one exception.
 */
#include "TwoThreads.h"

#include <exception>
#include <system_error>
#include <thread>

namespace shp {

void RunOnTwoThreads(const std::function<void()> &first, const std::function<void()> &second)
{
    std::exception_ptr secondFailed;
    const auto runSecond = [&] {
        try {
            second();
        } catch (...) {
            // An exception leaving a thread's function would end the process.
            secondFailed = std::current_exception();
        }
    };
    std::thread thread;
    try {
        thread = std::thread(runSecond);
    } catch (const std::system_error &) {
        // No thread to be had: second runs after first.
    }
    try {
        first();
    } catch (...) {
        // Destroying a joinable std::thread ends the process, so the join comes before the throw.
        // Without a thread, second does not run here.
        if (thread.joinable())
            thread.join();
        throw;
    }
    if (thread.joinable())
        thread.join();
    else
        runSecond();
    // Reached only when first did not throw, so first's exception wins.
    if (secondFailed)
        std::rethrow_exception(secondFailed);
}

} // namespace shp
