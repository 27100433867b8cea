#pragma once

#include <QString>

#include <functional>

namespace shp {

// The one error boundary of the windows. Every handler whose work can fail
// runs that work through RunHandler: a UserError is shown with its message,
// any other exception (running out of memory above all) with a German
// message, and nothing crosses Qt's event loop.
namespace ErrorBoundary {

// Shows a message in the window's standard error box.
using ErrorShower = std::function<void(const QString &message)>;

// Runs work. When it throws a std::exception, shows MessageFor(it) through
// show and returns false; returns true when the work ended normally.
bool RunHandler(const ErrorShower &show, const std::function<void()> &work);

} // namespace ErrorBoundary

} // namespace shp
