// The Env of the programs: POSIX calls, Linux where it matters (O_PATH,
// /proc/self/fd, extended attributes).
#include "Env.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace shp {

namespace {

// Shared by the calls on a path and on a descriptor, so both describe a file in the same way.
void FillInfo(const struct stat &st, FileInfo *info)
{
    if (S_ISREG(st.st_mode))
        info->kind = FileKind::Regular;
    else if (S_ISDIR(st.st_mode))
        info->kind = FileKind::Directory;
    else
        info->kind = FileKind::Other;
    info->size = static_cast<uint64_t>(st.st_size);
    // st_mode also holds the file type, which has gone into kind above; the mask keeps the
    // permission, set-id and sticky bits.
    info->mode = st.st_mode & 07777;
    info->owner = st.st_uid;
    info->group = st.st_gid;
    info->links = st.st_nlink;
    info->device = st.st_dev;
    info->inode = st.st_ino;
    info->modified = st.st_mtime;
    info->modifiedNanos = static_cast<int32_t>(st.st_mtim.tv_nsec);
}

int StatFd(int fd, FileInfo *info)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return errno;
    FillInfo(st, info);
    return 0;
}

// Owns the descriptor from construction on and closes it in the destructor.
class PosixReadableFile : public ReadableFile
{
public:
    explicit PosixReadableFile(int fd)
        : m_fd(fd)
    {
    }
    ~PosixReadableFile() override { ::close(m_fd); }

    int Read(char *buffer, size_t size, size_t *got) override
    {
        for (;;) {
            // May give fewer bytes than asked for, as from a pipe or a terminal; only 0 bytes for
            // a size above 0 means the end. A call broken off by a signal before it read anything
            // is repeated.
            const ssize_t n = ::read(m_fd, buffer, size);
            if (n >= 0) {
                *got = static_cast<size_t>(n);
                return 0;
            }
            if (errno != EINTR)
                return errno;
        }
    }
    int ReadAt(uint64_t offset, char *buffer, size_t size, size_t *got) override
    {
        for (;;) {
            // pread does not move the file position, so Read is not disturbed. It needs a file
            // that can seek: a pipe gives ESPIPE.
            const ssize_t n = ::pread(m_fd, buffer, size, static_cast<off_t>(offset));
            if (n >= 0) {
                *got = static_cast<size_t>(n);
                return 0;
            }
            if (errno != EINTR)
                return errno;
        }
    }
    int Stat(FileInfo *info) override { return StatFd(m_fd, info); }

private:
    int m_fd;
};

class PosixWritableFile : public WritableFile
{
public:
    explicit PosixWritableFile(int fd)
        : m_fd(fd)
    {
    }
    ~PosixWritableFile() override
    {
        // After Close m_fd is -1 and there is nothing left to do. Without Close the descriptor is
        // closed here, but an error is lost, so a caller that needs to know of it calls Close.
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int Append(const char *data, size_t size) override
    {
        size_t off = 0;
        // write may take only part of the data, so the rest is offered again from off until all of
        // it is taken. On an error, the part already written stays in the file.
        while (off < size) {
            const ssize_t n = ::write(m_fd, data + off, size - off);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            // No progress on a non-empty rest is reported as a full disk; trying again could loop
            // forever.
            if (n == 0)
                return ENOSPC;
            off += static_cast<size_t>(n);
        }
        StartWriteBack(size);
        return 0;
    }
    int Sync() override
    {
        // EINVAL comes from things that cannot be synced, such as a pipe, and EROFS from a
        // read-only file system. Neither means that written data was lost, so both count as done.
        if (::fsync(m_fd) == 0 || errno == EINVAL || errno == EROFS)
            return 0;
        return errno;
    }
    int Close() override
    {
        // m_fd is cleared first so that the destructor does not close the number again; by then it
        // could belong to another open file. Linux has released the descriptor even when close
        // gives EINTR, so that counts as success and is not repeated.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }
    int Truncate(uint64_t size) override
    {
        if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
            return errno;
        // Write-back counts from the new end, as the next Append goes there.
        m_written = m_writeBackFrom = size;
        // ftruncate leaves the file position where it was. Without the seek, an Append after
        // shortening would write at the old position and leave a gap of zeros.
        return ::lseek(m_fd, static_cast<off_t>(size), SEEK_SET) < 0 ? errno : 0;
    }
    int SetMode(uint32_t mode) override { return ::fchmod(m_fd, mode) == 0 ? 0 : errno; }
    int SetOwner(int64_t owner, int64_t group) override
    {
        // An id of -1 becomes the largest uid_t or gid_t, which fchown takes as leave unchanged.
        return ::fchown(m_fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0 ? 0
                                                                                         : errno;
    }
    int Stat(FileInfo *info) override { return StatFd(m_fd, info); }
    int SetAttribute(const std::string &name, const std::string &value) override
    {
        // The flags value 0 creates the attribute or replaces its value. The size is passed along,
        // so a value may hold zero bytes.
        return ::fsetxattr(m_fd, name.c_str(), value.data(), value.size(), 0) == 0 ? 0 : errno;
    }

private:
    // Every 8 MiB written, the kernel is asked to start writing those bytes
    // to the disk without waiting for them, so that the Sync at the end of
    // a large file finds most of them there already. Only a hint: its
    // errors are left to Sync, which reports every failed write.
    void StartWriteBack(size_t appended)
    {
        constexpr uint64_t step = 8u << 20;
        m_written += appended;
        // Less than a full step is kept for later. With appends of 5 MiB, the first does nothing;
        // after the second, 10 MiB are waiting and go out as one range, and counting starts again
        // at 10 MiB.
        if (m_written - m_writeBackFrom < step)
            return;
        ::sync_file_range(m_fd, static_cast<off_t>(m_writeBackFrom),
            static_cast<off_t>(m_written - m_writeBackFrom), SYNC_FILE_RANGE_WRITE);
        m_writeBackFrom = m_written;
    }

    int m_fd;
    uint64_t m_written = 0; // bytes appended since the start or the last Truncate
    uint64_t m_writeBackFrom = 0; // where the bytes not yet handed to write-back start
};

// The flock lock belongs to the open file, so closing its descriptor in the destructor releases
// it. No unlock call is needed, and the kernel does the same when the process ends.
class PosixLock : public FileLock
{
public:
    explicit PosixLock(int fd)
        : m_fd(fd)
    {
    }
    ~PosixLock() override { ::close(m_fd); }

private:
    int m_fd;
};

class PosixEnv : public Env
{
public:
    int OpenRead(const std::string &path, std::unique_ptr<ReadableFile> *file) override
    {
        // A FIFO is opened so that it waits for its writer, as every Unix
        // tool waits (a signal ends the wait). Anything else is opened
        // without blocking, so that what the path is can be seen. A FIFO is
        // never opened without blocking first: that open would pair with a
        // writer already waiting, which then writes into a closed pipe.
        struct stat named;
        const bool fifo = ::stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
        int fd = -1;
        if (fifo) {
            // A signal whose handler returns gives EINTR, and the wait starts again; a signal that
            // ends the process ends it.
            do
                fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
            while (fd < 0 && errno == EINTR);
        } else {
            // O_NOCTTY keeps a terminal opened by its path from becoming the controlling terminal
            // of the process.
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        }
        if (fd < 0)
            return errno;
        struct stat first;
        if (!fifo && ::fstat(fd, &first) == 0 && S_ISFIFO(first.st_mode)) { // made a FIFO meanwhile
            ::close(fd);
            do
                fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
            while (fd < 0 && errno == EINTR);
            if (fd < 0)
                return errno;
        }
        // Opening a folder for reading succeeds, so it has to be recognised here and turned into
        // EISDIR.
        struct stat st;
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
            ::close(fd);
            return error;
        }
        // O_NONBLOCK was needed only for the open. It is taken off again so that reads from a
        // terminal or device wait for data instead of failing with EAGAIN.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        *file = std::make_unique<PosixReadableFile>(fd);
        return 0;
    }

    int Stat(const std::string &path, FileInfo *info) override
    {
        *info = FileInfo();
        struct stat st;
        // stat follows symbolic links, so the target is described. A missing file, or a link that
        // leads nowhere, is no error: info keeps its default values and the result is 0.
        if (::stat(path.c_str(), &st) != 0)
            return errno == ENOENT ? 0 : errno;
        FillInfo(st, info);
        return 0;
    }

    int CreateTemporary(const std::string &folder, const std::string &prefix,
        std::unique_ptr<WritableFile> *file, std::string *path) override
    {
        // mkostemp writes the letters it chose over the six X in this string, so it needs a buffer
        // it may change, and pattern holds the real path afterwards. It creates the file itself,
        // with mode 0600, and never opens an existing one.
        std::string pattern = folder + "/" + prefix + "XXXXXX";
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return errno;
        *path = pattern;
        *file = std::make_unique<PosixWritableFile>(fd);
        return 0;
    }

    int OpenWrite(const std::string &path, bool create, std::unique_ptr<WritableFile> *file,
        bool *created) override
    {
        *created = false;
        // Tried without O_CREAT first, so that an existing file is opened as it is. There is no
        // O_TRUNC either: old contents stay until the caller writes over them or calls Truncate.
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 && errno == ENOENT && create) {
            // The kernel takes the umask off 0666: with umask 022 the file gets 0644.
            fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_CREAT, 0666);
            *created = fd >= 0;
        }
        if (fd < 0)
            return errno;
        *file = std::make_unique<PosixWritableFile>(fd);
        return 0;
    }

    int OpenDescriptor(int fd, std::unique_ptr<WritableFile> *file) override
    {
        // The object owns a copy, so closing it leaves the caller's descriptor open; both share
        // one file position. The copy is numbered 3 or higher, so it cannot land on standard
        // input, output or error if one of these is closed.
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (copy < 0)
            return errno;
        *file = std::make_unique<PosixWritableFile>(copy);
        return 0;
    }

    int Rename(const std::string &from, const std::string &to) override
    {
        // Replaces an existing file in one step: another program sees either the old file or the
        // new one under the name. Across file systems it gives EXDEV.
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int RenameNew(const std::string &from, const std::string &to) override
    {
        // RENAME_NOREPLACE lets the kernel check and rename in one step. A check beforehand would
        // leave a moment in which another program could create the target.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        // Only these two errors mean that this kind of rename is not supported; others, such as
        // EEXIST, are the answer. link below also refuses an existing target, so the promise not
        // to replace holds there too.
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // A file system without that kind of rename: a second link, then
        // the first one goes.
        if (::link(from.c_str(), to.c_str()) != 0)
            return errno;
        ::unlink(from.c_str());
        return 0;
    }

    int SyncFolder(const std::string &folder) override
    {
        // A new or renamed entry is part of the folder's data, so it is sure to outlast a crash
        // only once the folder itself is synced.
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        int error = 0;
        // As with files, a file system that cannot sync a folder or is read-only is not counted as
        // a failure. The error is saved before close can change errno.
        if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
            error = errno;
        ::close(fd);
        return error;
    }

    int Remove(const std::string &path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    int CreateFolders(const std::string &path) override
    {
        // These ends of the path need no making and stop the recursion.
        if (path.empty() || path == "/" || path == ".")
            return 0;
        struct stat st;
        if (::stat(path.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        // The folders above are made first. The comparison ends the recursion for a path that is
        // its own parent.
        const std::string parent = FolderOf(path);
        if (parent != path) {
            if (const int error = CreateFolders(parent))
                return error;
        }
        // Another program may have made the folder since the stat, so EEXIST is accepted. The
        // umask is taken off 0777.
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
            return errno;
        return 0;
    }

    int SetPathMode(const std::string &path, uint32_t mode) override
    {
        return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
    }

    int ListFolder(const std::string &folder, std::vector<std::string> *names) override
    {
        names->clear();
        DIR *dir = ::opendir(folder.c_str());
        if (!dir)
            return errno;
        while (const dirent *entry = ::readdir(dir)) {
            // readdir also gives the folder itself and the one above; they are left out. The names
            // come in the order of the file system, not sorted.
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names->emplace_back(entry->d_name);
        }
        ::closedir(dir);
        return 0;
    }

    int ReadLink(const std::string &path, std::string *target) override
    {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (n < 0)
            return errno;
        // readlink cuts a long target without saying so. A full buffer may therefore hold only
        // part of it and is refused. No final zero is added either, which is why the length is
        // passed to assign.
        if (static_cast<size_t>(n) == sizeof buffer)
            return ENAMETOOLONG;
        target->assign(buffer, static_cast<size_t>(n));
        return 0;
    }

    int FinalPath(const std::string &path, std::string *final) override
    {
        // O_PATH only names the file: it needs no read permission on it and does not wait on a
        // FIFO. The kernel resolves every link on the way, and the entry in /proc/self/fd then
        // gives the path it arrived at.
        const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0)
            return errno;
        const int error = ReadLink("/proc/self/fd/" + std::to_string(fd), final);
        ::close(fd);
        return error;
    }

    int ListAttributes(const std::string &path, std::vector<FileAttribute> *attributes) override
    {
        attributes->clear();
        std::string names(256, '\0');
        ssize_t size;
        for (;;) {
            size = ::listxattr(path.c_str(), names.data(), names.size());
            if (size >= 0)
                break;
            // A file system without extended attributes is treated as a file that has none.
            if (errno == ENOTSUP)
                return 0;
            if (errno != ERANGE)
                return errno;
            // ERANGE means the buffer was too small. The size needed is asked for, with 256 bytes
            // to spare because names may be added before the next try; if that is still too
            // little, the loop goes round again.
            const ssize_t needed = ::listxattr(path.c_str(), nullptr, 0);
            if (needed < 0)
                return errno;
            names.resize(static_cast<size_t>(needed) + 256);
        }
        // The names lie one after another, each ended by a zero byte. For "user.a" and "user.b"
        // size is 14: the first name starts at 0, the second at 7, and at 14 the loop ends.
        for (size_t at = 0; at < static_cast<size_t>(size);) {
            const std::string name(names.c_str() + at);
            at += name.size() + 1;
            std::string value(256, '\0');
            for (;;) {
                const ssize_t n
                    = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
                if (n >= 0) {
                    // Cut to the length the kernel gave, so the value holds the exact bytes, zeros
                    // included.
                    value.resize(static_cast<size_t>(n));
                    break;
                }
                if (errno == ENODATA)
                    break; // removed meanwhile
                if (errno != ERANGE)
                    return errno;
                const ssize_t needed = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
                if (needed < 0)
                    return errno;
                // The value may grow between the two calls, so it gets room to spare and is read
                // again, like the list of names.
                value.resize(static_cast<size_t>(needed) + 256);
            }
            attributes->push_back({ name, value });
        }
        return 0;
    }

    int Lock(
        const std::string &path, int waitMilliseconds, std::unique_ptr<FileLock> *lock) override
    {
        // The file stays open while it is waited for: a waiting writer can
        // be seen among the file's users.
        int waited = 0;
        // Each round opens the name afresh, because the file behind it can change while waiting.
        // waited is kept across rounds, so opening again does not start the waiting time anew.
        for (;;) {
            int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            // flock works on a descriptor opened either way, so a file that may be written but not
            // read can still be locked.
            if (fd < 0 && errno == EACCES)
                fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            if (fd < 0)
                return errno;
            while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                // Only a held lock or a signal is worth another try. The time is checked after
                // each failed try, so a wait of 0 still tries once; a wait of 50 tries at 0, 20,
                // 40 and 60 ms, then gives up.
                if ((error != EWOULDBLOCK && error != EINTR) || waited >= waitMilliseconds) {
                    ::close(fd);
                    // When the time is up after a signal, the caller gets the same answer as for a
                    // held lock.
                    return error == EINTR ? EWOULDBLOCK : error;
                }
                const struct timespec pause
                {
                    0, 20 * 1000 * 1000
                };
                ::nanosleep(&pause, nullptr);
                // Counts the pause asked for, not the time that passed, so the real wait can
                // differ a little.
                waited += 20;
            }
            // The holder before may have renamed a new file over the name.
            struct stat locked;
            // Device and inode together identify a file. If they differ from those of the locked
            // descriptor, the lock is on a file that no longer has this name and would keep nobody
            // off the new one.
            struct stat named;
            // Or removed it (a lock file given up): then the name is opened
            // again, and gives ENOENT when nothing has taken its place.
            if (::fstat(fd, &locked) == 0
                && (::stat(path.c_str(), &named) != 0 || locked.st_dev != named.st_dev
                    || locked.st_ino != named.st_ino)) {
                ::close(fd);
                continue;
            }
            *lock = std::make_unique<PosixLock>(fd);
            return 0;
        }
    }

    uint32_t NewFileMode() override
    {
        // The umask, read without changing it where the kernel tells it.
        if (FILE *status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            unsigned mask = 0;
            bool found = false;
            // Reads line by line until the Umask line matches. The space in the pattern also
            // matches the tab there, and %o reads the number as octal.
            while (!found && std::fgets(line, sizeof line, status))
                found = std::sscanf(line, "Umask: %o", &mask) == 1;
            std::fclose(status);
            if (found)
                return 0666 & ~mask;
        }
        // umask can only be read by setting it, so it is changed and put back at once. The setting
        // belongs to the whole process, which is why this is the second choice. A mask of 022
        // gives 0644.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return 0666 & ~mask;
    }

    uint32_t EffectiveUser() override { return ::geteuid(); }

    bool CanWrite(const std::string &path) override
    {
        // AT_EACCESS asks for the effective user, the one a later open is judged by, not the real
        // one. A missing path gives false, as does any other error.
        return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    }

    int64_t Now() override { return static_cast<int64_t>(std::time(nullptr)); }

    std::string CacheFolder() override
    {
        const char *cache = std::getenv("XDG_CACHE_HOME");
        // A relative path is ignored as if the variable were not set, since it would depend on the
        // current folder. With /c in XDG_CACHE_HOME the result is /c/shp.
        if (cache && cache[0] == '/')
            return std::string(cache) + "/shp";
        const char *home = std::getenv("HOME");
        if (home && home[0] == '/')
            return std::string(home) + "/.cache/shp";
        // Without a usable variable the result is an empty string, which callers must check before
        // they build a path from it.
        return {};
    }

    std::string ConfigHome() override
    {
        const char *config = std::getenv("XDG_CONFIG_HOME");
        // Gives the folder shared by all programs, without the /shp that CacheFolder adds.
        // Relative values are passed over in the same way, and an empty result means no folder is
        // known.
        if (config && config[0] == '/')
            return config;
        const char *home = std::getenv("HOME");
        if (home && home[0] == '/')
            return std::string(home) + "/.config";
        return {};
    }
};

} // namespace

Env &Env::Default()
{
    // Made at the first call, which C++ guarantees to happen once even with several threads. All
    // callers share this one object; it has no fields of its own.
    static PosixEnv env;
    return env;
}

} // namespace shp
