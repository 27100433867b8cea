#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

// The one seam between the kit's cores and the operating system. Every open,
// read, write, sync, rename, stat and remove of the cores goes through an
// Env: each program's main creates the POSIX one (Env::Default) and hands it
// down; no library code calls Env::Default. Tests use an in-memory one
// (MemEnv.h) or wrap either in a fault-injecting one (FaultEnv.h).
//
// Calls return 0 on success or an errno value (ENOENT, ENOSPC, ...) on
// failure; they never throw, so the caller decides which message the user
// reads. Paths are byte strings as the user gave them.

// What a path or an open file is.
enum class FileKind {
    Missing, // nothing of that name
    Regular, // a plain file
    Directory,
    Other, // a device, FIFO, socket or terminal
};

struct FileInfo
{
    FileKind kind = FileKind::Missing;
    uint64_t size = 0; // bytes (regular files)
    uint32_t mode = 0; // permission bits with set-user, set-group and sticky (07777)
    uint32_t owner = 0; // user id
    uint32_t group = 0; // group id
    uint64_t links = 0; // hard links to the file
    uint64_t device = 0; // with inode: which file it is
    uint64_t inode = 0;
    int64_t modified = 0; // last change of the contents, seconds since 1970
    int32_t modifiedNanos = 0; // and the nanoseconds of that second
};

// A file open for reading from its start, read in chunks.
class ReadableFile
{
public:
    virtual ~ReadableFile() = default;

    // Reads up to size bytes into buffer; *got is 0 at the end of the data.
    virtual int Read(char *buffer, size_t size, size_t *got) = 0;
    // Reads up to size bytes from offset on, without moving where Read goes
    // on; *got is 0 at the end of the data. May be called from two threads
    // at once. ESPIPE where the file is not read at offsets (a pipe, a
    // terminal, or a kind of file that does not offer it).
    virtual int ReadAt(uint64_t offset, char *buffer, size_t size, size_t *got)
    {
        (void)offset, (void)buffer, (void)size, (void)got;
        return ESPIPE;
    }

    // What the open file is.
    virtual int Stat(FileInfo *info) = 0;
};

// A file open for writing. Destroying it closes it (ignoring errors) unless
// Close was called.
class WritableFile
{
public:
    virtual ~WritableFile() = default;

    // Writes all size bytes at the file's position, or fails (ENOSPC for a
    // full disk); after a failure an unknown part may have been written.
    virtual int Append(const char *data, size_t size) = 0;

    // Puts the written bytes on the disk. 0 for kinds of file that cannot be
    // synced (pipes, terminals, devices).
    virtual int Sync() = 0;

    // Closes the file; a late write error shows here. Call once.
    virtual int Close() = 0;

    // Cuts the file to size bytes and writes on from there.
    virtual int Truncate(uint64_t size) = 0;

    // Sets the permission bits (07777).
    virtual int SetMode(uint32_t mode) = 0;

    // Sets owner and group; -1 leaves one as it is.
    virtual int SetOwner(int64_t owner, int64_t group) = 0;

    // What the open file is.
    virtual int Stat(FileInfo *info) = 0;

    // Sets one extended attribute (ACLs are the attribute
    // "system.posix_acl_access"). ENOTSUP where the file system has none.
    virtual int SetAttribute(const std::string &name, const std::string &value) = 0;
};

// One extended attribute: its full name ("user.x", "security.selinux") and value.
struct FileAttribute
{
    std::string name;
    std::string value;
};

// An advisory lock on a file, held until it is destroyed.
class FileLock
{
public:
    virtual ~FileLock() = default;
};

// How long a writer waits for another program's lock on its target.
inline constexpr int kLockWaitMilliseconds = 3000;

class Env
{
public:
    virtual ~Env() = default;

    // The operating system's Env (POSIX). Lives as long as the program.
    static Env &Default();

    // Opens a file for reading. Symbolic links are followed. Opening a FIFO
    // waits for its writer, as every Unix tool does (a signal ends the
    // wait); a folder gives EISDIR.
    virtual int OpenRead(const std::string &path, std::unique_ptr<ReadableFile> *file) = 0;

    // What path is, symbolic links followed; kind Missing (and 0) when it
    // does not exist. ELOOP for a loop of links.
    virtual int Stat(const std::string &path, FileInfo *info) = 0;

    // Creates a new file of a name unused so far, "<folder>/<prefix>XXXXXX"
    // with six random characters, with permission bits 0600, and opens it for
    // writing. *path receives its name.
    virtual int CreateTemporary(const std::string &folder, const std::string &prefix,
        std::unique_ptr<WritableFile> *file, std::string *path)
        = 0;

    // Opens an existing file for writing at its start without cutting it
    // (devices, FIFOs, terminals and files written in place); with create,
    // a missing file is made (permission bits 0666 less the process's
    // umask, as the shell makes it) and *created says whether it was.
    // Symbolic links are followed by the kernel; a loop gives ELOOP.
    virtual int OpenWrite(
        const std::string &path, bool create, std::unique_ptr<WritableFile> *file, bool *created)
        = 0;

    // A second handle on the process's open file descriptor fd, writing
    // where the first one writes (appending when it appends).
    virtual int OpenDescriptor(int fd, std::unique_ptr<WritableFile> *file) = 0;

    // Replaces to by from in one step (both in one folder).
    virtual int Rename(const std::string &from, const std::string &to) = 0;

    // Gives the file from the name to, which must not exist yet (EEXIST when
    // it does; both in one folder or in two of one file system).
    virtual int RenameNew(const std::string &from, const std::string &to) = 0;

    // Puts the folder's entries (a rename, a new file) on the disk.
    virtual int SyncFolder(const std::string &folder) = 0;

    // Removes a file (not a folder).
    virtual int Remove(const std::string &path) = 0;

    // Creates a folder and the folders above it that are missing.
    virtual int CreateFolders(const std::string &path) = 0;

    // Sets the permission bits (07777) of a file or folder by its name.
    virtual int SetPathMode(const std::string &path, uint32_t mode) = 0;

    // The names of the entries of a folder, without "." and "..".
    virtual int ListFolder(const std::string &folder, std::vector<std::string> *names) = 0;

    // The target text of a symbolic link; EINVAL when path is no link.
    virtual int ReadLink(const std::string &path, std::string *target) = 0;

    // The full path by which the kernel reaches the file that path names
    // (links followed; the file must exist).
    virtual int FinalPath(const std::string &path, std::string *final) = 0;

    // The extended attributes of a file (links followed); none (and 0)
    // where the file system keeps none.
    virtual int ListAttributes(const std::string &path, std::vector<FileAttribute> *attributes) = 0;

    // Takes an exclusive advisory lock on the file path names (links
    // followed), which every writer of the kit takes for the whole write;
    // waits up to waitMilliseconds for a lock another program (or another
    // open of the file) holds, then gives EWOULDBLOCK. When the call returns
    // 0, path names the locked file (a file renamed over it meanwhile is
    // locked afresh).
    virtual int Lock(const std::string &path, int waitMilliseconds, std::unique_ptr<FileLock> *lock)
        = 0;

    // The permission bits a new file gets (0666 less the process's umask).
    virtual uint32_t NewFileMode() = 0;

    // The effective user id of the process, and whether it may write to path.
    virtual uint32_t EffectiveUser() = 0;
    virtual bool CanWrite(const std::string &path) = 0;

    // The time now, seconds since 1970.
    virtual int64_t Now() = 0;

    // A folder of the user's for copies kept while a file is rewritten
    // ($XDG_CACHE_HOME/shp, else ~/.cache/shp; it may not exist yet);
    // empty when there is none.
    virtual std::string CacheFolder() = 0;

    // The user's folder of settings ($XDG_CONFIG_HOME when it is an absolute
    // path, else ~/.config; it may not exist yet); empty when there is none.
    // The kit keeps its own files in one folder below it (SettingsFile.h).
    virtual std::string ConfigHome() = 0;
};

// The folder part of a path: "." for a bare name, "/" for a file at the root.
std::string FolderOf(const std::string &path);

// The last component of a path.
std::string BaseNameOf(const std::string &path);

// A readable file over bytes held in memory; the bytes must outlive it.
class MemoryReadableFile : public ReadableFile
{
public:
    explicit MemoryReadableFile(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    int Read(char *buffer, size_t size, size_t *got) override;
    int Stat(FileInfo *info) override;

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

} // namespace shp
