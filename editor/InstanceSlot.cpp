/*
 * Chooses the folder for the lock files and claims the first one that can be locked. Its number
 * decides how far the windows are shifted. The early returns keep slot 0 without a lock.
 */
#include "InstanceSlot.h"

#include "RecoveryKeeper.h"

#include <QDir>

using namespace shp;

namespace marquill {

QString InstanceFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
        return RecoveryFolder();
    return runtime + QStringLiteral("/marquill");
}

TInstanceSlot::TInstanceSlot(const std::string &folder, Env &env)
{
    if (env.CreateFolders(folder) != 0)
        return;
    for (int slot = 0; slot <= LastSlot; ++slot) {
        const std::string path = folder + "/window-" + std::to_string(slot) + ".lock";
        std::unique_ptr<WritableFile> file;
        bool created = false;
        if (env.OpenWrite(path, true, &file, &created) != 0 || file->Close() != 0)
            return;
        std::unique_ptr<FileLock> lock;
        // The lock moves into the member and so lasts as long as the object. With slots 0 and 1
        // held elsewhere, slot 2 is taken and Offset() gives (64, 64).
        if (env.Lock(path, 0, &lock) == 0) { // free: this Marquill's
            m_number = slot;
            m_lock = std::move(lock);
            return;
        }
    }
    m_number = LastSlot; // all taken: shared with the last
}

TInstanceSlot::~TInstanceSlot() = default;

} // namespace marquill
