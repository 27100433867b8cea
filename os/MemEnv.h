#pragma once

#include "Env.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shp {

// An Env whose files live in memory, for tests: no disk, no root needed,
// the same results on every machine. Paths are absolute and plain ("/d/f":
// no "." or "..", no doubled slashes); there are no symbolic links and no
// devices. The folder "/" exists from the start.
class MemEnv : public Env
{
public:
    MemEnv();

    // --- Verbs for tests ---

    // Creates or replaces a file (its folder must exist).
    void PutFile(const std::string &path, const std::string &bytes, uint32_t mode = 0644);
    // The bytes of a file; "(missing)" when there is none.
    std::string FileBytes(const std::string &path) const;
    // Creates a folder (the folder above it must exist).
    void PutFolder(const std::string &path);
    // The names in a folder, sorted.
    std::vector<std::string> Names(const std::string &folder) const;
    // The metadata of a file, to change owner, links or mode for a test.
    FileInfo &InfoOf(const std::string &path);
    // The extended attributes of a file.
    std::vector<FileAttribute> &AttributesOf(const std::string &path);
    // Whether a lock is held on a file; a test sets it to play another
    // program that writes the file (Lock then gives EWOULDBLOCK at once).
    bool &LockedOf(const std::string &path) { return Find(path)->locked; }
    // A folder where no entry can be made, renamed or removed.
    void SetFolderReadOnly(const std::string &path, bool readOnly);

    uint32_t user = 1000; // the effective user of the "process"
    int64_t now = 1700000000; // what Now() gives
    std::string cacheFolder = "/cache"; // what CacheFolder() gives
    std::string configHome = "/config"; // what ConfigHome() gives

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
    uint32_t NewFileMode() override { return 0644; }
    uint32_t EffectiveUser() override { return user; }
    bool CanWrite(const std::string &path) override;
    int64_t Now() override { return now; }
    std::string CacheFolder() override { return cacheFolder; }
    std::string ConfigHome() override { return configHome; }

    struct Node
    {
        bool folder = false;
        bool readOnly = false; // folders: no entries made or removed
        std::string bytes;
        FileInfo info;
        std::vector<FileAttribute> attributes;
        bool locked = false; // a FileLock is held (another program's: set by a test)
    };

private:
    std::shared_ptr<Node> Find(const std::string &path) const;
    // The folder that holds path, or nullptr; *error says why not.
    std::shared_ptr<Node> ParentOf(const std::string &path, int *error) const;
    std::shared_ptr<Node> MakeFile(const std::string &path, uint32_t mode);

    std::map<std::string, std::shared_ptr<Node>> m_nodes;
    uint64_t m_nextInode = 2;
    uint64_t m_nextName = 0;
};

} // namespace shp
