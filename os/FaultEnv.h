#pragma once

#include "Env.h"

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shp {

// Wraps another Env and makes chosen calls fail, for tests: the Nth call
// of all, the Nth call of one kind, or the write that reaches byte N of
// everything written. Calls that are not made to fail go to the wrapped
// Env unchanged, so a FaultEnv over the POSIX Env fails real saves on a
// real disk at any point, without root. Every call is counted and logged.
class FaultEnv : public Env
{
public:
    // The calls that can be made to fail.
    enum class Op {
        OpenRead,
        Read,
        Stat,
        CreateTemporary,
        OpenWrite,
        OpenDescriptor,
        Append,
        Sync,
        Close,
        Truncate,
        SetMode,
        SetOwner,
        FileStat,
        SetAttribute,
        Rename,
        SyncFolder,
        Remove,
        CreateFolders,
        ListFolder,
        ReadLink,
        FinalPath,
        ListAttributes,
        CanWrite,
        Lock,
        RenameNew,
        SetPathMode,
    };
    static const char *Name(Op op);

    // The errno value a failing call of that kind gives unless one is chosen:
    // ENOSPC for writing, syncing and closing, EIO for the rest.
    static int DefaultError(Op op);

    // base must outlive this Env and the files it opens.
    explicit FaultEnv(Env &base)
        : m_base(base)
    {
    }

    // The n-th call counted from now (1 = the next), of any kind, fails.
    void FailCall(uint64_t n, int error = 0);
    // The n-th call of the kind op counted from now fails.
    void FailNth(Op op, uint64_t n, int error = 0);
    // Writing fails once `byte` bytes in all have been written from now: the
    // Append that would cross it writes up to it and gives error. Only that
    // one Append fails (as if the disk were full until something is freed).
    void FailWriteAtByte(uint64_t byte, int error = ENOSPC);
    // Runs action right after the n-th call of the kind op counted from now
    // has been made (to end the process there, or to throw).
    void AtCall(Op op, uint64_t n, std::function<void()> action);
    // Forgets the failures to come and the log.
    void Reset();

    // The calls made so far, in order.
    const std::vector<Op> &Calls() const { return m_calls; }
    // Whether a call was made to fail, and which kind it was.
    bool Failed() const { return m_failed; }
    Op FailedOp() const { return m_failedOp; }

    // --- Env ---
    int OpenRead(const std::string &path, std::unique_ptr<ReadableFile> *file) override;
    int Stat(const std::string &path, FileInfo *info) override;
    int CreateTemporary(const std::string &folder, const std::string &prefix,
        std::unique_ptr<WritableFile> *file, std::string *path) override;
    int OpenWrite(const std::string &path, bool create, std::unique_ptr<WritableFile> *file,
        bool *created) override;
    int OpenDescriptor(int fd, std::unique_ptr<WritableFile> *file) override;
    int Rename(const std::string &from, const std::string &to) override;
    int RenameNew(const std::string &from, const std::string &to) override;
    int SyncFolder(const std::string &folder) override;
    int Remove(const std::string &path) override;
    int CreateFolders(const std::string &path) override;
    int SetPathMode(const std::string &path, uint32_t mode) override;
    int ListFolder(const std::string &folder, std::vector<std::string> *names) override;
    int ReadLink(const std::string &path, std::string *target) override;
    int FinalPath(const std::string &path, std::string *final) override;
    int ListAttributes(const std::string &path, std::vector<FileAttribute> *attributes) override;
    int Lock(
        const std::string &path, int waitMilliseconds, std::unique_ptr<FileLock> *lock) override;
    uint32_t NewFileMode() override { return m_base.NewFileMode(); }
    uint32_t EffectiveUser() override { return m_base.EffectiveUser(); }
    bool CanWrite(const std::string &path) override;
    int64_t Now() override { return m_base.Now(); }
    std::string CacheFolder() override { return m_base.CacheFolder(); }
    std::string ConfigHome() override { return m_base.ConfigHome(); }

    // Counts a call of kind op; its errno value when it is to fail, else 0.
    int Count(Op op);
    // Runs the action due after a call of kind op (counted by Count).
    void After(Op op);
    // The part of an Append of size bytes that may be written before the
    // byte limit; size when there is no limit in reach.
    size_t AllowedBytes(size_t size);
    int ByteError() const { return m_byteError; }

private:
    Env &m_base;
    std::vector<Op> m_calls;
    uint64_t m_failCall = 0; // index in m_calls (1-based) that fails; 0: none
    int m_failCallError = 0;
    bool m_haveKind = false;
    Op m_failKind = Op::OpenRead;
    uint64_t m_failKindAt = 0; // calls of m_failKind still to pass before it fails
    int m_failKindError = 0;
    bool m_haveByteLimit = false;
    uint64_t m_bytesLeft = 0;
    int m_byteError = 0;
    bool m_haveAction = false;
    Op m_actionKind = Op::OpenRead;
    uint64_t m_actionAt = 0;
    std::function<void()> m_action;
    bool m_failed = false;
    Op m_failedOp = Op::OpenRead;
};

} // namespace shp
