/*
 * Forwards calls to a wrapped Env and makes chosen ones fail before they reach it. A call that can
 * fail goes through Count first, which logs it and answers with 0 or the errno value to give back.
 * Opened files come back wrapped in FaultReadable or FaultWritable, which report to the same
 * FaultEnv, so one log and one set of counters span the Env and all its files. Appends also draw
 * on a byte allowance shared by all files. Failures are armed beforehand, and each goes off once.
 */
#include "FaultEnv.h"

#include <cerrno>

namespace shp {

namespace {

class FaultReadable : public ReadableFile
{
public:
    FaultReadable(FaultEnv &env, std::unique_ptr<ReadableFile> base)
        : m_env(env)
        , m_base(std::move(base))
    {
    }
    int Read(char *buffer, size_t size, size_t *got) override
    {
        // A made failure returns before the wrapped file is touched: its position stays, and *got
        // is not set.
        if (const int error = m_env.Count(FaultEnv::Op::Read))
            return error;
        return m_base->Read(buffer, size, got);
    }
    int Stat(FileInfo *info) override
    {
        if (const int error = m_env.Count(FaultEnv::Op::FileStat))
            return error;
        return m_base->Stat(info);
    }

private:
    // A reference to the shared counters, so the FaultEnv must outlive the files it hands out.
    FaultEnv &m_env;
    std::unique_ptr<ReadableFile> m_base;
};

class FaultWritable : public WritableFile
{
public:
    FaultWritable(FaultEnv &env, std::unique_ptr<WritableFile> base)
        : m_env(env)
        , m_base(std::move(base))
    {
    }
    int Append(const char *data, size_t size) override
    {
        if (const int error = m_env.Count(FaultEnv::Op::Append))
            return error;
        // Asked only after Count let the call through, so an Append failed by its number uses up
        // none of the byte allowance.
        const size_t allowed = m_env.AllowedBytes(size);
        if (allowed < size) {
            // Leaves a torn write behind, as a full disk would. The result of this partial write
            // is dropped because the caller gets the limit's error either way.
            if (allowed > 0)
                m_base->Append(data, allowed);
            return m_env.ByteError();
        }
        const int result = m_base->Append(data, size);
        m_env.After(FaultEnv::Op::Append);
        return result;
    }
    int Sync() override
    {
        return Call(FaultEnv::Op::Sync, [&] { return m_base->Sync(); });
    }
    int Close() override
    {
        // When Close is made to fail, the wrapped file has not been closed; that happens when
        // m_base is destroyed.
        return Call(FaultEnv::Op::Close, [&] { return m_base->Close(); });
    }
    int Truncate(uint64_t size) override
    {
        return Call(FaultEnv::Op::Truncate, [&] { return m_base->Truncate(size); });
    }
    int SetMode(uint32_t mode) override
    {
        return Call(FaultEnv::Op::SetMode, [&] { return m_base->SetMode(mode); });
    }
    int SetOwner(int64_t owner, int64_t group) override
    {
        return Call(FaultEnv::Op::SetOwner, [&] { return m_base->SetOwner(owner, group); });
    }
    int Stat(FileInfo *info) override
    {
        return Call(FaultEnv::Op::FileStat, [&] { return m_base->Stat(info); });
    }
    int SetAttribute(const std::string &name, const std::string &value) override
    {
        return Call(FaultEnv::Op::SetAttribute, [&] { return m_base->SetAttribute(name, value); });
    }

private:
    // The shared path of the calls that have no byte limit. A made failure skips both the wrapped
    // call and After; otherwise After runs even when the wrapped call itself gave an error, and
    // that error is still returned.
    template<typename F> int Call(FaultEnv::Op op, F call)
    {
        if (const int error = m_env.Count(op))
            return error;
        const int result = call();
        m_env.After(op);
        return result;
    }

    FaultEnv &m_env;
    std::unique_ptr<WritableFile> m_base;
};

} // namespace

const char *FaultEnv::Name(Op op)
{
    // Indexed by the value of Op, so the names must stay in the order of the enum; a new Op needs
    // its name at the same place.
    static const char *const names[] = { "OpenRead", "Read", "Stat", "CreateTemporary", "OpenWrite",
        "OpenDescriptor", "Append", "Sync", "Close", "Truncate", "SetMode", "SetOwner", "FileStat",
        "SetAttribute", "Rename", "SyncFolder", "Remove", "CreateFolders", "ListFolder", "ReadLink",
        "FinalPath", "ListAttributes", "CanWrite", "Lock", "RenameNew", "SetPathMode" };
    return names[static_cast<int>(op)];
}

int FaultEnv::DefaultError(Op op)
{
    switch (op) {
    case Op::Append:
    case Op::Sync:
    case Op::Close:
    case Op::CreateTemporary:
        return ENOSPC;
    default:
        return EIO;
    }
}

void FaultEnv::FailCall(uint64_t n, int error)
{
    // Turned into a position in the log: with 5 calls logged, n = 2 gives 7, and the call that
    // makes the log 7 long fails. The log only grows until Reset, so this matches once.
    m_failCall = m_calls.size() + n;
    m_failCallError = error;
}

void FaultEnv::FailNth(Op op, uint64_t n, int error)
{
    // One slot only: arming a second kind replaces the first. It is independent of FailCall, so
    // both can be pending together.
    m_haveKind = true;
    m_failKind = op;
    m_failKindAt = n;
    m_failKindError = error;
}

void FaultEnv::FailWriteAtByte(uint64_t byte, int error)
{
    m_haveByteLimit = true;
    m_bytesLeft = byte;
    m_byteError = error;
}

void FaultEnv::Reset()
{
    // Clearing the log restarts its numbering, so m_failCall has to go too, or its old position
    // would match a later call. The other counters may keep stale values because their flags
    // switch them off.
    m_calls.clear();
    m_failCall = 0;
    m_haveKind = false;
    m_haveByteLimit = false;
    m_haveAction = false;
    m_failed = false;
}

void FaultEnv::AtCall(Op op, uint64_t n, std::function<void()> action)
{
    m_haveAction = true;
    m_actionKind = op;
    m_actionAt = n;
    m_action = std::move(action);
}

void FaultEnv::After(Op op)
{
    // The countdown moves only for calls of the armed kind, since the tests before it cut the
    // expression short.
    if (m_haveAction && op == m_actionKind && --m_actionAt == 0) {
        // Disarmed and moved to a local before it runs: the action may throw, or arm another one
        // through AtCall, without being run twice or destroyed while running.
        m_haveAction = false;
        const std::function<void()> action = std::move(m_action);
        action();
    }
}

int FaultEnv::Count(Op op)
{
    // Logged before the checks, so the size of the log is this call's 1-based number, and failed
    // calls are in the log as well.
    m_calls.push_back(op);
    int error = 0;
    if (m_failCall != 0 && m_calls.size() == m_failCall)
        error = m_failCallError ? m_failCallError : DefaultError(op);
    // The test for > 0 keeps the unsigned counter from wrapping once it has fired, so later calls
    // of the kind pass. If FailCall hits the same call, the error chosen here wins.
    if (m_haveKind && op == m_failKind && m_failKindAt > 0 && --m_failKindAt == 0)
        error = m_failKindError ? m_failKindError : DefaultError(op);
    if (error) {
        m_failed = true;
        m_failedOp = op;
    }
    return error;
}

// Takes the bytes of one Append from the allowance. With 10 bytes left, an Append of 6 passes and
// leaves 4; the next one of 6 gets 4 back, which is less than it asked for and so marks the
// failure. An Append that ends exactly at the limit still succeeds.
size_t FaultEnv::AllowedBytes(size_t size)
{
    if (!m_haveByteLimit)
        return size;
    const size_t allowed = m_bytesLeft < size ? static_cast<size_t>(m_bytesLeft) : size;
    m_bytesLeft -= allowed;
    if (allowed < size) {
        m_failed = true;
        m_failedOp = Op::Append;
        m_haveByteLimit = false; // one write fails; then there is room again
    }
    return allowed;
}

int FaultEnv::OpenRead(const std::string &path, std::unique_ptr<ReadableFile> *file)
{
    if (const int error = Count(Op::OpenRead))
        return error;
    // Opened into a local first, so *file changes only when the open succeeded.
    std::unique_ptr<ReadableFile> base;
    if (const int error = m_base.OpenRead(path, &base))
        return error;
    *file = std::make_unique<FaultReadable>(*this, std::move(base));
    return 0;
}

int FaultEnv::Stat(const std::string &path, FileInfo *info)
{
    if (const int error = Count(Op::Stat))
        return error;
    return m_base.Stat(path, info);
}

int FaultEnv::CreateTemporary(const std::string &folder, const std::string &prefix,
    std::unique_ptr<WritableFile> *file, std::string *path)
{
    // A made failure here leaves no temporary file behind, and *path keeps what it held.
    if (const int error = Count(Op::CreateTemporary))
        return error;
    std::unique_ptr<WritableFile> base;
    if (const int error = m_base.CreateTemporary(folder, prefix, &base, path))
        return error;
    *file = std::make_unique<FaultWritable>(*this, std::move(base));
    return 0;
}

int FaultEnv::OpenWrite(
    const std::string &path, bool create, std::unique_ptr<WritableFile> *file, bool *created)
{
    *created = false;
    // *created is already cleared at this point, so the caller can read it after a made failure
    // too.
    if (const int error = Count(Op::OpenWrite))
        return error;
    std::unique_ptr<WritableFile> base;
    if (const int error = m_base.OpenWrite(path, create, &base, created))
        return error;
    *file = std::make_unique<FaultWritable>(*this, std::move(base));
    return 0;
}

int FaultEnv::OpenDescriptor(int fd, std::unique_ptr<WritableFile> *file)
{
    if (const int error = Count(Op::OpenDescriptor))
        return error;
    std::unique_ptr<WritableFile> base;
    if (const int error = m_base.OpenDescriptor(fd, &base))
        return error;
    *file = std::make_unique<FaultWritable>(*this, std::move(base));
    return 0;
}

int FaultEnv::Rename(const std::string &from, const std::string &to)
{
    if (const int error = Count(Op::Rename))
        return error;
    return m_base.Rename(from, to);
}

int FaultEnv::SyncFolder(const std::string &folder)
{
    if (const int error = Count(Op::SyncFolder))
        return error;
    return m_base.SyncFolder(folder);
}

int FaultEnv::RenameNew(const std::string &from, const std::string &to)
{
    if (const int error = Count(Op::RenameNew))
        return error;
    return m_base.RenameNew(from, to);
}

int FaultEnv::SetPathMode(const std::string &path, uint32_t mode)
{
    if (const int error = Count(Op::SetPathMode))
        return error;
    return m_base.SetPathMode(path, mode);
}

int FaultEnv::Remove(const std::string &path)
{
    if (const int error = Count(Op::Remove))
        return error;
    return m_base.Remove(path);
}

int FaultEnv::CreateFolders(const std::string &path)
{
    if (const int error = Count(Op::CreateFolders))
        return error;
    return m_base.CreateFolders(path);
}

int FaultEnv::ListFolder(const std::string &folder, std::vector<std::string> *names)
{
    if (const int error = Count(Op::ListFolder))
        return error;
    return m_base.ListFolder(folder, names);
}

int FaultEnv::ReadLink(const std::string &path, std::string *target)
{
    if (const int error = Count(Op::ReadLink))
        return error;
    return m_base.ReadLink(path, target);
}

int FaultEnv::FinalPath(const std::string &path, std::string *final)
{
    if (const int error = Count(Op::FinalPath))
        return error;
    return m_base.FinalPath(path, final);
}

int FaultEnv::ListAttributes(const std::string &path, std::vector<FileAttribute> *attributes)
{
    if (const int error = Count(Op::ListAttributes))
        return error;
    return m_base.ListAttributes(path, attributes);
}

int FaultEnv::Lock(const std::string &path, int waitMilliseconds, std::unique_ptr<FileLock> *lock)
{
    if (const int error = Count(Op::Lock))
        return error;
    // The lock is handed through unwrapped: taking it can be made to fail, releasing it is not
    // counted.
    return m_base.Lock(path, waitMilliseconds, lock);
}

bool FaultEnv::CanWrite(const std::string &path)
{
    // There is no errno value to return here, so a made failure shows as "may not write"; Failed
    // and FailedOp still record it.
    if (Count(Op::CanWrite))
        return false;
    return m_base.CanWrite(path);
}

} // namespace shp
