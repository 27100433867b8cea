#pragma once

#include "Env.h"

#include <QPoint>
#include <QString>
#include <memory>
#include <string>

namespace marquill {

// The folder of the running Marquills' slots: $XDG_RUNTIME_DIR/marquill,
// or the recovery folder when XDG_RUNTIME_DIR is unset or not absolute.
QString InstanceFolder();

// The place of this Marquill among the Marquills running at the same time:
// the first takes slot 0, each further one the lowest slot free. A slot is
// an advisory lock on the file "window-N.lock" of the folder, held while
// the object lives; the kernel drops it when the process ends, crashed or
// not, so a slot is never left taken. Costs one lock try per taken slot.
class TInstanceSlot
{
public:
    // The highest slot; when all are taken this Marquill shares the last.
    static constexpr int LastSlot = 7;
    // How far each slot moves the windows, right and down, in pixels.
    static constexpr int Step = 32;

    // Takes the lowest free slot of folder (made when missing) through env,
    // which must outlive the slot. A folder that cannot be made or files
    // that cannot be locked give slot 0, taking nothing.
    TInstanceSlot(const std::string &folder, shp::Env &env);
    ~TInstanceSlot();
    TInstanceSlot(const TInstanceSlot &) = delete;
    TInstanceSlot &operator=(const TInstanceSlot &) = delete;

    int Number() const { return m_number; } // 0 for the first running Marquill
    // Where this Marquill's windows open, against the first one's places.
    QPoint Offset() const { return QPoint(Step * m_number, Step * m_number); }

private:
    int m_number = 0;
    std::unique_ptr<shp::FileLock> m_lock; // the slot, held; none when taken by nobody
};

} // namespace marquill
