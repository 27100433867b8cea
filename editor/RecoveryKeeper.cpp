#include "RecoveryKeeper.h"

#include "QtText.h"
#include "TopicTable.h"
#include "UserError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>

using namespace shp;

namespace marquill {

namespace {

constexpr int WriteInterval = 30000; // milliseconds between two writes, stores aside
constexpr int BusyRetry = 200; // milliseconds until a write waiting for the last one tries again

std::string LockPathOf(const std::string &recoveryFile)
{
    return recoveryFile + ".lock";
}

// The recovery folder, made when it is missing; only its owner may enter it.
bool MakeFolder(const std::string &folder, Env &env)
{
    if (env.CreateFolders(folder) != 0)
        return false;
    env.SetPathMode(folder, 0700); // a folder the user shares keeps working
    return true;
}

bool EndsWith(const std::string &s, std::string_view end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A name that says which help file a recovery file belongs to and cannot
// clash with another Marquill's: the help file's name and eight random hex
// digits.
QString NewFileName(const std::string &helpFile)
{
    QString base = helpFile.empty() ? QStringLiteral("unbenannt")
                                    : QFileInfo(FromLocalPath(helpFile)).fileName();
    base.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (base.startsWith(QLatin1Char('.')))
        base.prepend(QLatin1Char('_'));
    return base + QLatin1Char('-')
        + QString::number(QRandomGenerator::global()->generate(), 16)
              .rightJustified(8, QLatin1Char('0'))
        + QStringLiteral(".recovery");
}

int64_t NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

QString RecoveryFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/marquill");
}

int TLockFile::Take(const std::string &path, Env &env)
{
    m_lock.reset();
    // A holder that gives its lock up removes the file: then it is made anew.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::unique_ptr<WritableFile> file;
        bool created = false;
        if (const int error = env.OpenWrite(path, true, &file, &created))
            return error;
        file->Close();
        const int error = env.Lock(path, 0, &m_lock);
        if (error != ENOENT) {
            if (error == 0) {
                m_env = &env;
                m_path = path;
            }
            return error;
        }
    }
    return ENOENT;
}

TLockFile::~TLockFile()
{
    if (m_lock)
        m_env->Remove(m_path); // still held: no other Marquill is between
}

std::vector<TFoundRecovery> FindLeftRecoveries(const QString &folder, Env &env)
{
    std::vector<TFoundRecovery> found;
    const std::string dir = ToLocalPath(folder);
    std::vector<std::string> names;
    if (env.ListFolder(dir, &names) != 0)
        return found; // no folder yet, or none to read: nothing to offer
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        if (!EndsWith(name, ".recovery"))
            continue;
        TFoundRecovery left { dir + "/" + name, {} };
        FileInfo info;
        if (env.Stat(left.path, &info) != 0 || info.kind != FileKind::Regular)
            continue;
        {
            TLockFile probe; // only a lock of a living Marquill counts
            if (probe.Take(LockPathOf(left.path), env) == EWOULDBLOCK)
                continue; // a running Marquill keeps it
        }
        std::vector<std::string> lines;
        if (!ReadRecoveryFile(left.path, &left.header, &lines, env))
            continue; // damaged: offered as nothing, left where it is
        if (!left.header.helpFile.empty()) {
            FileInfo help;
            if (env.Stat(left.header.helpFile, &help) == 0 && help.kind != FileKind::Missing
                && help.modified * 1000 + help.modifiedNanos / 1000000 >= left.header.savedAt)
                continue; // the help file was saved after it
        }
        found.push_back(std::move(left));
    }
    std::sort(found.begin(), found.end(), [](const TFoundRecovery &a, const TFoundRecovery &b) {
        return a.header.savedAt > b.header.savedAt;
    });
    return found;
}

TRecoveryKeeper::TRecoveryKeeper(
    const TopicTable &topics, const QString &folder, Env &env, QObject *parent)
    : QObject(parent)
    , m_topics(topics)
    , m_env(env)
    , m_folder(folder)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TRecoveryKeeper::StartWrite);
}

TRecoveryKeeper::~TRecoveryKeeper()
{
    m_stop = true;
    JoinWriter();
}

void TRecoveryKeeper::SetHelpFile(const std::string &path)
{
    m_helpFile = path;
}

void TRecoveryKeeper::BeforeChange()
{
    if (!m_busy)
        return;
    m_stop = true;
    // Waits only while the writer reads the table: it checks m_stop after
    // every line. Syncing the file to disk goes on alone.
    std::lock_guard<std::mutex> wait(m_reading);
}

void TRecoveryKeeper::Changed(bool store)
{
    m_dirty = true;
    m_urgent = m_urgent || store;
    Schedule();
}

void TRecoveryKeeper::Schedule()
{
    if (!m_dirty)
        return;
    int delay = 0;
    if (!m_urgent && m_sinceWrite.isValid())
        delay = static_cast<int>(std::max<qint64>(0, WriteInterval - m_sinceWrite.elapsed()));
    if (m_busy)
        delay = std::max(delay, BusyRetry);
    if (!m_timer.isActive() || m_timer.remainingTime() > delay)
        m_timer.start(delay);
}

void TRecoveryKeeper::Settled()
{
    m_timer.stop();
    m_stop = true;
    JoinWriter(); // a write that is syncing must not put its file back afterwards
    ++m_generation;
    m_dirty = false;
    m_urgent = false;
    if (!m_path.isEmpty()) {
        // One that cannot be removed stays; a later start offers it again.
        m_env.Remove(ToLocalPath(m_path));
        m_lock.reset(); // removes the lock file and unlocks it
        m_path.clear();
    }
}

bool TRecoveryKeeper::ClaimHelpFile(const std::string &path)
{
    m_claim.reset();
    if (path.empty() || !MakeFolder(ToLocalPath(m_folder), m_env))
        return true; // no folder for claims: nothing to tell
    const QString absolute = QFileInfo(FromLocalPath(path)).absoluteFilePath();
    const QByteArray key
        = QCryptographicHash::hash(QFile::encodeName(absolute), QCryptographicHash::Sha1)
              .toHex()
              .left(16);
    auto claim = std::make_unique<TLockFile>();
    const int error
        = claim->Take(ToLocalPath(m_folder) + "/open-" + key.toStdString() + ".lock", m_env);
    if (error == 0)
        m_claim = std::move(claim);
    return error != EWOULDBLOCK; // a claim that cannot be made stops no one
}

void TRecoveryKeeper::Adopt(const std::string &path)
{
    Settled();
    auto lock = std::make_unique<TLockFile>();
    if (lock->Take(LockPathOf(path), m_env) != 0)
        return; // another Marquill took it meanwhile: ours gets a new name
    m_path = FromLocalPath(path);
    m_lock = std::move(lock);
}

void TRecoveryKeeper::StartWrite()
{
    if (!m_dirty)
        return;
    if (m_busy) { // the last write still syncs
        m_timer.start(BusyRetry);
        return;
    }
    QElapsedTimer started;
    started.start();
    JoinWriter();
    if (m_path.isEmpty()) {
        const QString path = m_folder + QLatin1Char('/') + NewFileName(m_helpFile);
        auto lock = std::make_unique<TLockFile>();
        if (!MakeFolder(ToLocalPath(m_folder), m_env)
            || lock->Take(LockPathOf(ToLocalPath(path)), m_env) != 0) {
            Finish(
                false, QString::fromStdString(MessageWith(Msg::CannotCreate, ToLocalPath(path))));
            return;
        }
        m_path = path;
        m_lock = std::move(lock);
    }
    m_dirty = false;
    m_writingStore = m_urgent; // a change during the write waits its turn
    m_urgent = false;
    m_sinceWrite.start();
    m_stop = false;
    m_busy = true;
    const int generation = ++m_generation;
    const std::string path = ToLocalPath(m_path);
    const TRecoveryHeader header { m_helpFile, NowMs() };
    m_writer = std::thread([this, generation, path, header] {
        // Every exception ends here: the message goes to the window, whose
        // error boundary shows it; none may end Marquill (memory runs short
        // exactly when the file matters most).
        bool written = false;
        std::string error;
        try {
            std::unique_lock<std::mutex> reading(m_reading);
            if (!m_stop) // a change came before the thread did: the table may differ
                written = WriteRecoveryFile(
                    path, header, m_topics.Lines(), m_stop, m_env, [&] { reading.unlock(); });
        } catch (const std::exception &e) {
            written = false;
            try {
                error = MessageFor(e);
            } catch (...) {
                error = Msg::OutOfMemory;
            }
        } catch (...) {
            written = false;
            error = MessageWith(Msg::UnexpectedFault, "?");
        }
        try {
            QMetaObject::invokeMethod(
                this,
                [this, generation, written, error] {
                    if (generation == m_generation)
                        Finish(written, QString::fromStdString(error));
                },
                Qt::QueuedConnection);
        } catch (...) {
            // No memory even for the report: the next write tries again.
        }
        m_busy = false;
    });
    m_lastStartMs = started.nsecsElapsed() / 1e6;
}

void TRecoveryKeeper::Finish(bool written, const QString &error)
{
    JoinWriter();
    if (written)
        return;
    m_dirty = true; // stopped or failed: the table still needs its file
    m_urgent = m_urgent || m_writingStore; // a stopped store is still one
    if (!error.isEmpty()) {
        m_urgent = false; // failing again at once would help no one
        m_sinceWrite.start();
        if (!m_warned) {
            m_warned = true;
            emit WriteFailed(error);
        }
    }
    Schedule();
}

void TRecoveryKeeper::WriteNow()
{
    if (!m_dirty)
        return;
    m_timer.stop();
    if (m_busy) {
        JoinWriter();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); // its Finish
    }
    StartWrite();
}

bool TRecoveryKeeper::Flush()
{
    WriteNow();
    JoinWriter();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    FileInfo info;
    return !m_dirty && !m_path.isEmpty() && m_env.Stat(ToLocalPath(m_path), &info) == 0
        && info.kind == FileKind::Regular;
}

void TRecoveryKeeper::JoinWriter()
{
    if (m_writer.joinable())
        m_writer.join();
}

} // namespace marquill
