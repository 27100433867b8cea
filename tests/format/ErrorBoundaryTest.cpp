/*
 * Feeds ErrorBoundary::RunHandler a table of small functions, one ending normally and three
 * throwing, and compares the messages it passes to the callback and the bool it returns, which is
 * expected to be true only when nothing was thrown.
 */
#include "ErrorBoundary.h"
#include "UserError.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

using namespace shp;

namespace {

struct BoundaryCase
{
    const char *name;
    std::function<void()> work;
    const char *shown; // nullptr: nothing shown, the work ended normally
};

TEST(ErrorBoundary, ShowsEveryExceptionAsAGermanMessageAndStopsItThere)
{
    const BoundaryCase cases[] = {
        { "normal end", [] {}, nullptr },
        { "user error", [] { throw UserError("Datei a.shp kann nicht geöffnet werden"); },
            "Datei a.shp kann nicht geöffnet werden" },
        { "out of memory", [] { throw std::bad_alloc(); }, "Nicht genügend Arbeitsspeicher" },
        { "other exception", [] { throw std::length_error("vector::reserve"); },
            "Unerwarteter Fehler: vector::reserve" },
    };
    for (const BoundaryCase &c : cases) {
        // New for each case, so a message can't carry over. Comparing the whole list below also
        // catches a message shown twice.
        QStringList shown;
        const bool ended
            = ErrorBoundary::RunHandler([&](const QString &message) { shown << message; }, c.work);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ended, c.shown == nullptr);
        if (c.shown)
            EXPECT_EQ(shown, QStringList { QString::fromUtf8(c.shown) });
        else
            EXPECT_TRUE(shown.isEmpty());
    }
}

} // namespace
