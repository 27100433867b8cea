#pragma once

namespace shp {

// Installs the process's handlers of SIGINT, SIGTERM, SIGHUP and SIGQUIT
// that remove the temporary files of every AtomicFileWriter before the
// process ends and, in whichever thread a signal arrives, hold it back until
// a target written in place is whole. Each program's main calls it once,
// before it writes; the library never installs them. A signal that is
// ignored or has a handler of its own keeps it. Without these handlers the
// signals take their default action: the writing thread still holds them
// back while its target is cut, but temporary files stay behind.
void RemoveTemporaryFilesOnSignals();

} // namespace shp
