/*
 * Answers the Env calls from a map of full paths to nodes, with no disk behind it. A folder is a
 * node like a file; what it holds is found by comparing paths, so a folder's node keeps no list of
 * its entries. Open files and locks share ownership of their node with the map, so handles on one
 * file see each other's writes, and a handle goes on working after its path is removed or
 * replaced. Calls that make an entry check the node and the read-only flag of its folder before
 * they touch the map.
 */
#include "MemEnv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace shp {

namespace {

// Reads the node's bytes in place, not a copy taken at the open, so writes made later through
// another handle are seen.
class MemReadable : public ReadableFile
{
public:
    explicit MemReadable(std::shared_ptr<MemEnv::Node> node)
        : m_node(std::move(node))
    {
    }
    int Read(char *buffer, size_t size, size_t *got) override
    {
        const std::string &bytes = m_node->bytes;
        // At or past the end n is 0, which with the return value 0 means end of file. The position
        // is compared first because the unsigned difference would wrap. With 10 bytes, m_pos 8 and
        // size 4, n is min(4, 2) = 2.
        const size_t n = m_pos < bytes.size() ? std::min(size, bytes.size() - m_pos) : 0;
        std::memcpy(buffer, bytes.data() + m_pos, n);
        m_pos += n;
        *got = n;
        return 0;
    }
    // Leaves m_pos alone, so it can be mixed with Read without moving the sequential position.
    int ReadAt(uint64_t offset, char *buffer, size_t size, size_t *got) override
    {
        const std::string &bytes = m_node->bytes;
        const size_t n = offset < bytes.size() ? std::min<size_t>(size, bytes.size() - offset) : 0;
        if (n > 0)
            std::memcpy(buffer, bytes.data() + offset, n);
        *got = n;
        return 0;
    }
    int Stat(FileInfo *info) override
    {
        *info = m_node->info;
        // Writes do not keep info.size up to date in the node; the size is taken from the bytes
        // each time it is asked for.
        info->size = m_node->bytes.size();
        return 0;
    }

private:
    std::shared_ptr<MemEnv::Node> m_node;
    size_t m_pos = 0;
};

// Writes straight into the node, starting at position 0. Opening does not empty the file, so old
// bytes past the last one written stay until Truncate.
class MemWritable : public WritableFile
{
public:
    explicit MemWritable(std::shared_ptr<MemEnv::Node> node)
        : m_node(std::move(node))
    {
    }
    int Append(const char *data, size_t size) override
    {
        std::string &bytes = m_node->bytes;
        // Another handle may have shortened the file below this position; the gap is filled with
        // zero bytes, as in a real file.
        if (bytes.size() < m_pos)
            bytes.resize(m_pos);
        // Overwrites what lies under the new data and lets the rest grow the file. With "abcdef",
        // m_pos 2 and data "XY", two bytes are replaced and the result is "abXYef"; at the end of
        // the file the count is 0 and the data is appended.
        bytes.replace(m_pos, std::min(size, bytes.size() - m_pos), data, size);
        m_pos += size;
        return 0;
    }
    int Sync() override { return 0; }
    int Close() override { return 0; }
    int Truncate(uint64_t size) override
    {
        m_node->bytes.resize(size);
        // The position moves along with the size, so the next Append continues at the new end.
        m_pos = size;
        return 0;
    }
    int SetMode(uint32_t mode) override
    {
        // Only the permission, set-id and sticky bits are kept; the kind of file is held in
        // info.kind.
        m_node->info.mode = mode & 07777;
        return 0;
    }
    int SetOwner(int64_t owner, int64_t group) override
    {
        // A negative id leaves that owner or group as it is.
        if (owner >= 0)
            m_node->info.owner = static_cast<uint32_t>(owner);
        if (group >= 0)
            m_node->info.group = static_cast<uint32_t>(group);
        return 0;
    }
    int Stat(FileInfo *info) override
    {
        *info = m_node->info;
        info->size = m_node->bytes.size();
        return 0;
    }
    int SetAttribute(const std::string &name, const std::string &value) override
    {
        // A name occurs once at most among the attributes set here: setting it again replaces its
        // value.
        for (FileAttribute &a : m_node->attributes)
            if (a.name == name) {
                a.value = value;
                return 0;
            }
        m_node->attributes.push_back({ name, value });
        return 0;
    }

private:
    std::shared_ptr<MemEnv::Node> m_node;
    size_t m_pos = 0;
};

} // namespace

MemEnv::MemEnv()
{
    auto root = std::make_shared<Node>();
    root->folder = true;
    root->info.kind = FileKind::Directory;
    root->info.mode = 0755;
    // The root takes inode 1, and m_nextInode starts at 2, so the numbers given out later differ
    // from it.
    root->info.inode = 1;
    m_nodes["/"] = root;
}

std::shared_ptr<MemEnv::Node> MemEnv::Find(const std::string &path) const
{
    const auto it = m_nodes.find(path);
    return it == m_nodes.end() ? nullptr : it->second;
}

std::shared_ptr<MemEnv::Node> MemEnv::ParentOf(const std::string &path, int *error) const
{
    // A missing folder gives ENOENT and a file in its place ENOTDIR. *error is set to 0 on
    // success, so callers can test either it or the pointer.
    const auto parent = Find(FolderOf(path));
    *error = !parent ? ENOENT : !parent->folder ? ENOTDIR : 0;
    return *error ? nullptr : parent;
}

// Puts a new node under the path without checking the folder, which is up to the callers. An
// existing node there is replaced, not changed: handles already open keep the old one and its
// bytes.
std::shared_ptr<MemEnv::Node> MemEnv::MakeFile(const std::string &path, uint32_t mode)
{
    auto node = std::make_shared<Node>();
    node->info.kind = FileKind::Regular;
    node->info.mode = mode;
    node->info.owner = user;
    node->info.group = user;
    node->info.links = 1;
    node->info.device = 1;
    // Each new node gets a fresh number, so a replaced file can be told from the one before it,
    // although the path is the same.
    node->info.inode = m_nextInode++;
    node->info.modified = now;
    m_nodes[path] = node;
    return node;
}

void MemEnv::PutFile(const std::string &path, const std::string &bytes, uint32_t mode)
{
    MakeFile(path, mode)->bytes = bytes;
}

std::string MemEnv::FileBytes(const std::string &path) const
{
    const auto node = Find(path);
    // A folder also gives "(missing)".
    return node && !node->folder ? node->bytes : "(missing)";
}

void MemEnv::PutFolder(const std::string &path)
{
    auto node = std::make_shared<Node>();
    node->folder = true;
    node->info.kind = FileKind::Directory;
    node->info.mode = 0755;
    node->info.owner = user;
    node->info.inode = m_nextInode++;
    m_nodes[path] = node;
}

std::vector<std::string> MemEnv::Names(const std::string &folder) const
{
    std::vector<std::string> names;
    // Looks through the whole map for paths directly in the folder. The map is ordered by path,
    // and the paths that match share the same beginning, so the names come out sorted. The root is
    // skipped, as it is not an entry in a folder.
    for (const auto &[path, node] : m_nodes)
        if (path != "/" && FolderOf(path) == folder)
            names.push_back(BaseNameOf(path));
    return names;
}

FileInfo &MemEnv::InfoOf(const std::string &path)
{
    // The path must exist. The reference points into the node, not the map, so it stays good when
    // the file is renamed.
    return Find(path)->info;
}

std::vector<FileAttribute> &MemEnv::AttributesOf(const std::string &path)
{
    return Find(path)->attributes;
}

void MemEnv::SetFolderReadOnly(const std::string &path, bool readOnly)
{
    Find(path)->readOnly = readOnly;
}

int MemEnv::OpenRead(const std::string &path, std::unique_ptr<ReadableFile> *file)
{
    const auto node = Find(path);
    if (!node)
        return ENOENT;
    if (node->folder)
        return EISDIR;
    *file = std::make_unique<MemReadable>(node);
    return 0;
}

int MemEnv::Stat(const std::string &path, FileInfo *info)
{
    *info = FileInfo();
    // A path that does not exist is no error: the result is 0 and a default FileInfo.
    if (const auto node = Find(path)) {
        *info = node->info;
        info->size = node->bytes.size();
    }
    return 0;
}

int MemEnv::CreateTemporary(const std::string &folder, const std::string &prefix,
    std::unique_ptr<WritableFile> *file, std::string *path)
{
    const auto parent = Find(folder);
    if (!parent || !parent->folder)
        return ENOENT;
    if (parent->readOnly)
        return EACCES;
    char suffix[8];
    // A counter takes the place of random letters, so a test gets the same names on every run: the
    // first is the prefix followed by 000000. Six digits and the final zero fit in the 8 bytes.
    std::snprintf(
        suffix, sizeof suffix, "%06llu", static_cast<unsigned long long>(m_nextName++ % 1000000));
    *path = (folder == "/" ? "" : folder) + "/" + prefix + suffix;
    // 255 bytes is the usual longest file name on Linux. It is checked before MakeFile, so a
    // refused name leaves no file behind.
    if (BaseNameOf(*path).size() > 255)
        return ENAMETOOLONG;
    *file = std::make_unique<MemWritable>(MakeFile(*path, 0600));
    return 0;
}

int MemEnv::OpenWrite(
    const std::string &path, bool create, std::unique_ptr<WritableFile> *file, bool *created)
{
    *created = false;
    auto node = Find(path);
    if (node && node->folder)
        return EISDIR;
    if (!node) {
        int error = 0;
        const auto parent = ParentOf(path, &error);
        // Without create, a missing file gives ENOENT, or the error of its folder if that is what
        // is wrong. With create, only a bad folder ends here.
        if (!create || !parent)
            return error ? error : ENOENT;
        if (parent->readOnly)
            return EACCES;
        node = MakeFile(path, 0644);
        *created = true;
    } else if (!CanWrite(path)) {
        // Mode and owner are checked only for a file that was there before; to make a new one, the
        // folder decides.
        return EACCES;
    }
    *file = std::make_unique<MemWritable>(node);
    return 0;
}

int MemEnv::OpenDescriptor(int, std::unique_ptr<WritableFile> *)
{
    return EBADF;
}

int MemEnv::Rename(const std::string &from, const std::string &to)
{
    const auto node = Find(from);
    if (!node)
        return ENOENT;
    int error = 0;
    const auto parent = ParentOf(to, &error);
    if (!parent)
        return error;
    if (parent->readOnly)
        return EACCES;
    // The local pointer keeps the node alive between the two steps, so renaming a path to itself
    // loses nothing. A file already at the new path is replaced.
    m_nodes.erase(from);
    m_nodes[to] = node;
    return 0;
}

int MemEnv::RenameNew(const std::string &from, const std::string &to)
{
    // An existing target, file or folder, is refused before anything changes.
    if (Find(to))
        return EEXIST;
    return Rename(from, to);
}

int MemEnv::SetPathMode(const std::string &path, uint32_t mode)
{
    const auto node = Find(path);
    if (!node)
        return ENOENT;
    node->info.mode = mode & 07777;
    return 0;
}

int MemEnv::SyncFolder(const std::string &folder)
{
    // There is nothing to write out, so only a missing path gives an error.
    return Find(folder) ? 0 : ENOENT;
}

int MemEnv::Remove(const std::string &path)
{
    const auto node = Find(path);
    if (!node)
        return ENOENT;
    if (node->folder)
        return EISDIR;
    int error = 0;
    const auto parent = ParentOf(path, &error);
    if (parent && parent->readOnly)
        return EACCES;
    // Only the map lets go of the node; open handles still own it and can read and write on.
    m_nodes.erase(path);
    return 0;
}

int MemEnv::CreateFolders(const std::string &path)
{
    if (path.empty() || path == "/")
        return 0;
    if (const auto node = Find(path))
        return node->folder ? 0 : ENOTDIR;
    // Works upwards first: for "/a/b" with only "/" there, "/a" is made, then "/b" in it. An error
    // on the way leaves the folders already made.
    if (const int error = CreateFolders(FolderOf(path)))
        return error;
    if (Find(FolderOf(path))->readOnly)
        return EACCES;
    PutFolder(path);
    return 0;
}

int MemEnv::ListFolder(const std::string &folder, std::vector<std::string> *names)
{
    const auto node = Find(folder);
    if (!node)
        return ENOENT;
    *names = Names(folder);
    return 0;
}

int MemEnv::ReadLink(const std::string &path, std::string *)
{
    // There are no symbolic links, so an existing path gives EINVAL, as readlink does for
    // something that is not a link.
    return Find(path) ? EINVAL : ENOENT;
}

int MemEnv::FinalPath(const std::string &path, std::string *final)
{
    if (!Find(path))
        return ENOENT;
    *final = path;
    return 0;
}

int MemEnv::ListAttributes(const std::string &path, std::vector<FileAttribute> *attributes)
{
    const auto node = Find(path);
    if (!node)
        return ENOENT;
    *attributes = node->attributes;
    return 0;
}

namespace {

// Holds the lock for as long as the object lives. The flag is in the node, so the lock follows the
// file through a rename.
class MemLock : public FileLock
{
public:
    explicit MemLock(std::shared_ptr<MemEnv::Node> node)
        : m_node(std::move(node))
    {
        m_node->locked = true;
    }
    ~MemLock() override { m_node->locked = false; }

private:
    std::shared_ptr<MemEnv::Node> m_node;
};

} // namespace

// Does not wait, whatever time is asked for: a held lock gives EWOULDBLOCK at once, so tests lose
// no time.
int MemEnv::Lock(const std::string &path, int, std::unique_ptr<FileLock> *lock)
{
    const auto node = Find(path);
    if (!node)
        return ENOENT;
    if (node->locked)
        return EWOULDBLOCK;
    *lock = std::make_unique<MemLock>(node);
    return 0;
}

bool MemEnv::CanWrite(const std::string &path)
{
    const auto node = Find(path);
    if (!node)
        return false;
    if (node->folder)
        return !node->readOnly;
    // The owner is judged by the owner's write bit alone, everyone else by the bit for others; the
    // group is not looked at. With mode 0644 the owner may write and another user may not.
    return node->info.owner == user ? (node->info.mode & 0200) != 0 : (node->info.mode & 0002) != 0;
}

} // namespace shp
