#pragma once

#include "HelpDocument.h"
#include "RecoveryFile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shp {
class TopicTable;
} // namespace shp

namespace marquill {

// The folder of the recovery files: $XDG_STATE_HOME/marquill, or
// ~/.local/state/marquill when XDG_STATE_HOME is unset or not absolute.
QString RecoveryFolder();

// A recovery file left behind by a Marquill that ended without cleaning up
// (no running Marquill holds it).
struct TFoundRecovery
{
    std::string path; // the recovery file
    TRecoveryHeader header;
};

// A lock file in the recovery folder, made when it is missing and locked
// (Env::Lock) while this holds it; giving it up removes the file.
class TLockFile
{
public:
    // Takes the lock of path; 0, EWOULDBLOCK when a running Marquill holds
    // it, or why the file cannot be made or locked.
    int Take(const std::string &path, shp::Env &env);
    ~TLockFile();

private:
    shp::Env *m_env = nullptr;
    std::string m_path;
    std::unique_ptr<shp::FileLock> m_lock;
};

// The good recovery files in folder that no running Marquill holds and that
// are newer than their help file (or whose help file is gone or was never
// saved), newest first. Truncated or damaged files are left out and left in
// place.
std::vector<TFoundRecovery> FindLeftRecoveries(const QString &folder, shp::Env &env);

// Keeps a recovery file of the topic table while it has unsaved changes:
// written at most every 30 seconds and at once after a store, on a thread of
// its own, atomically, into the recovery folder (never beside the help
// file). Each running Marquill has its own file, locked while it lives.
//
// The writing thread reads the table itself, so the table must not change
// while it does: whoever changes the table calls BeforeChange first, which
// stops a write in progress (the write starts again later): the document
// (THelpDocument) does so for every change of its topics. Reading the
// table on the user-interface thread meanwhile is fine.
class TRecoveryKeeper : public QObject, public TRecoveryHook
{
    Q_OBJECT

public:
    // The table and env must outlive the keeper; the files are written
    // through env.
    TRecoveryKeeper(const shp::TopicTable &topics, const QString &folder, shp::Env &env,
        QObject *parent = nullptr);
    ~TRecoveryKeeper() override; // stops and waits for a write in progress
    TRecoveryKeeper(const TRecoveryKeeper &) = delete;
    TRecoveryKeeper &operator=(const TRecoveryKeeper &) = delete;

    // The help file the table belongs to (bytes; empty for none).
    void SetHelpFile(const std::string &path) override;
    // The help file last set (local path); empty for none.
    const std::string &HelpFile() const { return m_helpFile; }

    // The table is about to change: a write in progress stops reading it.
    void BeforeChange() override;
    // The table changed and differs from its help file. A store writes at
    // once, every other change within 30 seconds of the last write.
    void Changed(bool store) override;
    // The table equals its help file again (saved, loaded, undone, or the
    // changes were given up): the recovery file is removed.
    void Settled() override;

    // Takes over a recovery file left behind (its table was restored): it
    // becomes this Marquill's own and is replaced by the next write.
    void Adopt(const std::string &path) override;

    // Claims the help file for this Marquill (a lock in the recovery folder);
    // false when another running Marquill has it. Releases the file claimed
    // before.
    bool ClaimHelpFile(const std::string &path);

    // This Marquill's recovery file, once written ("" before).
    QString FilePath() const { return m_path; }
    // Starts the write of unwritten changes now, without waiting for it.
    void WriteNow();
    // Waits until a write started now or pending has finished (tests,
    // benchmarks); true when the file is then up to date.
    bool Flush();

    // The milliseconds the user-interface thread spent starting the last
    // write (benchmarks).
    double LastStartMilliseconds() const { return m_lastStartMs; }

signals:
    // A recovery file could not be written (once per run): the message.
    void WriteFailed(const QString &message);

private:
    void StartWrite();
    void Finish(bool written, const QString &error);
    void JoinWriter();
    void Schedule();

    const shp::TopicTable &m_topics;
    shp::Env &m_env;
    QString m_folder;
    QString m_path; // this Marquill's recovery file, "" until the first write
    std::string m_helpFile;
    std::unique_ptr<TLockFile> m_lock; // held while m_path exists
    std::unique_ptr<TLockFile> m_claim; // the help file claimed
    QTimer m_timer; // the next write
    QElapsedTimer m_sinceWrite; // since the last write started
    bool m_dirty = false; // the table differs from the recovery file
    bool m_urgent = false; // a store waits to be written
    bool m_writingStore = false; // the write in progress has a store
    bool m_warned = false;
    double m_lastStartMs = 0;

    std::thread m_writer;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_busy { false }; // the writer thread runs
    std::mutex m_reading; // held by the writer while it reads the table
    int m_generation = 0; // counts writes; a finished write of an older one is stale
};

} // namespace marquill
