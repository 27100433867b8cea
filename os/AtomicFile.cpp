#include "AtomicFile.h"

#include "SaveSignals.h"
#include "UserError.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace shp {

namespace {

constexpr size_t kBufferSize = 1 << 20; // one write per megabyte
constexpr size_t kCopyChunk = 1 << 16;

// --- Names to remove when a signal ends the process ---------------------------
//
// The writer records the temporary file or safety copy it holds; the
// handler unlinks the recorded names (unlink is async-signal-safe) and lets
// the signal take its course. While a target written in place is cut and
// not yet whole (the window), the handler only notes the signal, in
// whichever thread it runs; the writer acts on it when the window closes.

constexpr int kSlots = 16;
struct Slot
{
    std::atomic<bool> used { false };
    std::atomic<bool> ready { false }; // name holds a whole path
    char name[PATH_MAX];
};
Slot g_slots[kSlots];
constexpr int kSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount];
std::atomic<int> g_window { 0 }; // writers inside the window
std::atomic<int> g_pending { 0 }; // a signal that arrived in the window

void EndBySignal(int signal)
{
    for (Slot &slot : g_slots)
        if (slot.ready.load())
            ::unlink(slot.name);
    for (size_t i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] != signal || !g_installed[i])
            continue;
        const struct sigaction &previous = g_previous[i];
        ::sigaction(signal, &previous, nullptr);
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL
            && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
            return;
        }
        ::raise(signal);
    }
}

void OnSignal(int signal)
{
    if (g_window.load() > 0) {
        g_pending.store(signal);
        return;
    }
    EndBySignal(signal);
}

} // namespace

void RemoveTemporaryFilesOnSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (size_t i = 0; i < kSignalCount; ++i) {
            struct sigaction previous;
            if (::sigaction(kSignals[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN
                || (previous.sa_flags & SA_SIGINFO))
                continue; // ignored signals stay ignored; leave other handlers alone
            g_previous[i] = previous;
            g_installed[i] = true;
            struct sigaction action
            {
            };
            action.sa_handler = OnSignal;
            sigemptyset(&action.sa_mask);
            for (const int other : kSignals)
                sigaddset(&action.sa_mask, other);
            ::sigaction(kSignals[i], &action, nullptr);
        }
    });
}

namespace {

// Holds the four signals back while a target is cut and not yet whole: in
// this thread by its mask, in the others by the handler's note.
class SignalWindow
{
public:
    SignalWindow()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kSignals)
            sigaddset(&set, signal);
        ::pthread_sigmask(SIG_BLOCK, &set, &m_previous);
        g_window.fetch_add(1);
    }
    ~SignalWindow()
    {
        const bool last = g_window.fetch_sub(1) == 1;
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
        if (last) {
            if (const int signal = g_pending.exchange(0))
                EndBySignal(signal);
        }
    }
    SignalWindow(const SignalWindow &) = delete;
    SignalWindow &operator=(const SignalWindow &) = delete;

private:
    sigset_t m_previous;
};

int Record(const std::string &name)
{
    if (name.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (g_slots[i].used.compare_exchange_strong(expected, true)) {
            std::memcpy(g_slots[i].name, name.c_str(), name.size() + 1);
            g_slots[i].ready.store(true);
            return i;
        }
    }
    return -1;
}

// A temporary file made and recorded for removal with the four signals held
// back, so that a signal between the two leaves no file behind; 0, or the
// errno value of making it (and nothing recorded).
int CreateRecorded(Env &env, const std::string &folder, const std::string &prefix,
    std::unique_ptr<WritableFile> *file, std::string *path, int *slot)
{
    SignalWindow held;
    if (const int error = env.CreateTemporary(folder, prefix, file, path))
        return error;
    *slot = Record(*path);
    return 0;
}

void Forget(int slot)
{
    if (slot < 0)
        return;
    g_slots[slot].ready.store(false);
    g_slots[slot].used.store(false);
}

// --- Names ----------------------------------------------------------------------

bool AllDigits(std::string_view s)
{
    if (s.empty() || s.size() > 9)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The open file a name stands for by itself, -1 for none.
int NumberOfName(const std::string &path)
{
    if (path == "/dev/stdin")
        return 0;
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    static const char *const folders[] = { "/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/" };
    for (const char *folder : folders) {
        const std::string_view f(folder);
        if (path.compare(0, f.size(), f) == 0 && AllDigits(std::string_view(path).substr(f.size())))
            return std::stoi(path.substr(f.size()));
    }
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    if (path.compare(0, own.size(), own) == 0
        && AllDigits(std::string_view(path).substr(own.size())))
        return std::stoi(path.substr(own.size()));
    return -1;
}

// A temporary sibling of the writer: "." NAME "." and six characters.
bool IsTemporaryName(const std::string &entry, const std::string &prefix)
{
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// Copies the rest of from into to; 0 or the errno value of the failure.
int CopyRest(ReadableFile &from, WritableFile &to)
{
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        size_t got = 0;
        if (const int error = from.Read(chunk.data(), chunk.size(), &got))
            return error;
        if (got == 0)
            return 0;
        if (const int error = to.Append(chunk.data(), got))
            return error;
    }
}

// Copies the whole of a file into to.
int CopyContents(Env &env, const std::string &from, WritableFile &to)
{
    std::unique_ptr<ReadableFile> in;
    if (const int error = env.OpenRead(from, &in))
        return error;
    return CopyRest(*in, to);
}

// --- The safety copy's header ---------------------------------------------------
//
// "SHP-SICHERUNGSKOPIE SIZE DEVICE INODE LENGTH\n" PATH "\n", then the old
// contents: which file the copy belongs to and how many bytes it holds.

constexpr std::string_view kCopyMark = "SHP-SICHERUNGSKOPIE ";

struct CopyHeader
{
    uint64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string path;
    uint64_t length = 0; // of the header itself
};

std::string HeaderOf(const std::string &target, const FileInfo &info)
{
    return std::string(kCopyMark) + std::to_string(info.size) + " " + std::to_string(info.device)
        + " " + std::to_string(info.inode) + " " + std::to_string(target.size()) + "\n" + target
        + "\n";
}

// Reads the header of a copy; the file is then positioned at the old
// contents. False for a file that is not a whole safety copy.
bool ReadHeader(ReadableFile &file, CopyHeader *header)
{
    // Byte by byte up to the line end (the first line is short), then the path.
    std::string line;
    for (;;) {
        char c = 0;
        size_t got = 0;
        if (file.Read(&c, 1, &got) != 0 || got == 0 || line.size() > 100)
            return false;
        if (c == '\n')
            break;
        line += c;
    }
    if (line.compare(0, kCopyMark.size(), kCopyMark) != 0)
        return false;
    unsigned long long size = 0, device = 0, inode = 0, length = 0;
    char extra = 0;
    if (std::sscanf(line.c_str() + kCopyMark.size(), "%llu %llu %llu %llu%c", &size, &device,
            &inode, &length, &extra)
            != 4
        || length == 0 || length >= PATH_MAX)
        return false;
    std::string path(length + 1, '\0');
    size_t at = 0;
    while (at < path.size()) {
        size_t got = 0;
        if (file.Read(path.data() + at, path.size() - at, &got) != 0 || got == 0)
            return false;
        at += got;
    }
    if (path.back() != '\n')
        return false;
    path.pop_back();
    header->size = size;
    header->device = device;
    header->inode = inode;
    header->path = path;
    header->length = line.size() + 1 + length + 1;
    return true;
}

// Opens a safety copy at its old contents; false when it is none or is not
// whole (cut short while it was written).
bool OpenCopy(
    Env &env, const std::string &copy, CopyHeader *header, std::unique_ptr<ReadableFile> *file)
{
    FileInfo info;
    if (env.OpenRead(copy, file) != 0 || (*file)->Stat(&info) != 0 || info.kind != FileKind::Regular
        || !ReadHeader(**file, header))
        return false;
    return info.size == header->length + header->size;
}

// Puts the old contents of an open copy into target: cut, written, synced.
int PutBack(ReadableFile &copy, WritableFile &target)
{
    if (const int error = target.Truncate(0))
        return error;
    if (const int error = CopyRest(copy, target))
        return error;
    return target.Sync();
}

} // namespace

int OpenFileNumberOf(const std::string &path, Env &env)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        const int number = NumberOfName(current);
        if (number >= 0)
            return number;
        std::string next;
        if (env.ReadLink(current, &next) != 0 || next.empty())
            return -1;
        if (next[0] != '/')
            next = FolderOf(current) + "/" + next;
        current = next;
    }
    return -1;
}

namespace {

// The name a path reaches through dangling symbolic links: where a new
// file of that name is made. The path itself when it is no link.
std::string NewFileName(const std::string &path, Env &env)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        std::string next;
        if (env.ReadLink(current, &next) != 0 || next.empty())
            return current;
        if (next[0] != '/')
            next = FolderOf(current) + "/" + next;
        current = next;
    }
    return current;
}

bool IsCopyName(const std::string &entry, const std::string &prefix)
{
    return IsTemporaryName(entry, prefix);
}

// The folders and name prefixes of the writer's files for a target: beside
// it (".NAME." temporary, ".NAME~" copy) and in the cache folder.
struct Place
{
    std::string folder;
    std::string temporary;
    std::string copy;
};

std::vector<Place> PlacesOf(const std::string &target, Env &env)
{
    const std::string name = BaseNameOf(target);
    std::vector<Place> places { { FolderOf(target), "." + name + ".", "." + name + "~" } };
    const std::string cache = env.CacheFolder();
    if (!cache.empty())
        places.push_back({ cache, name.substr(0, 200) + ".", name.substr(0, 200) + "~" });
    return places;
}

// A file of a writer that no longer runs: the user's own regular file whose
// lock is free.
bool IsLeftover(const std::string &path, Env &env)
{
    FileInfo info;
    std::unique_ptr<FileLock> lock;
    const uint32_t user = env.EffectiveUser();
    return env.Stat(path, &info) == 0 && info.kind == FileKind::Regular
        && (info.owner == user || user == 0) && env.Lock(path, 0, &lock) == 0;
}

// Whether a copy holds whole old contents of the file target names now.
bool BelongsTo(const std::string &copy, const std::string &target, Env &env)
{
    CopyHeader header;
    std::unique_ptr<ReadableFile> file;
    FileInfo info;
    return OpenCopy(env, copy, &header, &file) && header.path == target
        && env.Stat(target, &info) == 0 && info.kind == FileKind::Regular
        && info.device == header.device && info.inode == header.inode;
}

// Whether the old contents in a copy are what the target holds: a copy of a
// write that was stopped before it cut the target.
bool SameAsTarget(const std::string &copy, const std::string &target, Env &env)
{
    CopyHeader header;
    std::unique_ptr<ReadableFile> kept;
    std::unique_ptr<ReadableFile> now;
    FileInfo info;
    if (!OpenCopy(env, copy, &header, &kept) || env.Stat(target, &info) != 0
        || info.size != header.size || env.OpenRead(target, &now) != 0)
        return false;
    std::vector<char> a(kCopyChunk);
    std::vector<char> b(kCopyChunk);
    for (;;) {
        size_t got = 0;
        if (kept->Read(a.data(), a.size(), &got) != 0)
            return false;
        size_t have = 0;
        while (have < got) {
            size_t more = 0;
            if (now->Read(b.data() + have, got - have, &more) != 0 || more == 0)
                return false;
            have += more;
        }
        if (got == 0) {
            size_t more = 0;
            return now->Read(b.data(), 1, &more) == 0 && more == 0;
        }
        if (std::memcmp(a.data(), b.data(), got) != 0)
            return false;
    }
}

} // namespace

std::vector<std::string> FindInterruptedSaves(const std::string &path, Env &env)
{
    std::vector<std::string> found;
    std::string target;
    if (env.FinalPath(path, &target) != 0)
        return found;
    for (const Place &place : PlacesOf(target, env)) {
        std::vector<std::string> names;
        if (env.ListFolder(place.folder, &names) != 0)
            continue;
        std::sort(names.begin(), names.end());
        for (const std::string &entry : names) {
            const std::string copy = place.folder + "/" + entry;
            if (IsCopyName(entry, place.copy) && IsLeftover(copy, env)
                && BelongsTo(copy, target, env) && !SameAsTarget(copy, target, env))
                found.push_back(copy);
        }
    }
    return found;
}

void RestoreInterruptedSave(const std::string &copy, const std::string &path, Env &env)
{
    CopyHeader header;
    std::unique_ptr<ReadableFile> in;
    if (!OpenCopy(env, copy, &header, &in))
        throw UserError(
            MessageWith(Msg::CannotRead, copy) + " (keine vollständige Sicherungskopie)");
    std::unique_ptr<WritableFile> out;
    bool created = false;
    if (const int error = env.OpenWrite(path, false, &out, &created))
        throw UserError(MessageWith(Msg::CannotCreate, path) + " (" + ReasonFor(error) + ")");
    int error = PutBack(*in, *out);
    if (!error)
        error = out->Close();
    if (error)
        throw UserError(std::string(Msg::StreamWrite) + ": " + path + " (" + ReasonFor(error)
            + "; der bisherige Inhalt bleibt in " + copy + ")");
    env.Remove(copy);
}

AtomicFileWriter::AtomicFileWriter(const std::string &path, Env &env, Interrupted interrupted)
    : m_env(env)
    , m_path(path)
    , m_buffer(std::make_unique_for_overwrite<char[]>(kBufferSize))
{
    if (path.empty())
        FailCreate(ENOENT);
    if (path.back() == '/')
        FailCreate(EISDIR);

    // An open file of the process: written where the shell opened it.
    const int number = OpenFileNumberOf(path, m_env);
    if (number >= 0) {
        m_way = Way::Straight;
        if (const int error = m_env.OpenDescriptor(number, &m_file))
            FailCreate(error);
        return;
    }

    FileInfo info;
    if (const int error = m_env.Stat(path, &info))
        FailCreate(error); // ELOOP (a loop of links) among others
    if (info.kind == FileKind::Directory)
        FailCreate(EISDIR);
    if (info.kind == FileKind::Other) {
        m_way = Way::Straight;
        bool created = false;
        if (const int error = m_env.OpenWrite(path, false, &m_file, &created))
            FailCreate(error);
        return;
    }
    if (info.kind == FileKind::Missing) {
        StartNew();
        return;
    }
    if (!m_env.CanWrite(path))
        FailCreate(EACCES);
    if (const int error = m_env.FinalPath(path, &m_target))
        FailCreate(error);
    // One writer at a time.
    if (const int error = m_env.Lock(m_target, kLockWaitMilliseconds, &m_targetLock)) {
        m_target.clear();
        if (error == EWOULDBLOCK)
            throw UserError(MessageWith(Msg::FileBusy, path));
        FailCreate(error);
    }
    CleanUp(interrupted);
    if (const int error = m_env.Stat(m_target, &info))
        FailCreate(error);
    OpenExisting(info);
}

// A target that does not exist: a temporary file renamed to its name, so
// that the name shows the whole file or nothing.
void AtomicFileWriter::StartNew()
{
    m_way = Way::Replace;
    m_target = NewFileName(m_path, m_env);
    CleanUp(Interrupted::Keep); // temporary files of killed writers of the new file
    const std::string name = BaseNameOf(m_target);
    const int error = CreateRecorded(
        m_env, FolderOf(m_target), "." + name + ".", &m_file, &m_temp, &m_tempSlot);
    if (error == ENAMETOOLONG) {
        // No temporary sibling: the file is made by the kernel and written
        // straight into; it is removed again on failure.
        m_temp.clear();
        m_way = Way::Straight;
        if (const int made = m_env.OpenWrite(m_path, true, &m_file, &m_createdTarget))
            FailCreate(made);
        if (m_env.FinalPath(m_path, &m_target) != 0)
            m_target = NewFileName(m_path, m_env);
        return;
    }
    if (error) {
        m_temp.clear();
        m_target.clear();
        FailCreate(error);
    }
    m_env.Lock(m_temp, 0, &m_tempLock);
    if (const int set = m_file->SetMode(m_env.NewFileMode()))
        FailCreate(set);
}

void AtomicFileWriter::OpenExisting(const FileInfo &info)
{
    const uint32_t user = m_env.EffectiveUser();
    if (info.links == 1 && info.owner == user && TryReplace(info))
        return;
    StartInPlace();
}

// The rename path: a temporary file that carries the target's group, mode
// and extended attributes. False (nothing left behind) where any of them
// cannot be carried over or no temporary file can be made.
bool AtomicFileWriter::TryReplace(const FileInfo &info)
{
    m_way = Way::Replace;
    const std::string prefix = "." + BaseNameOf(m_target) + ".";
    if (CreateRecorded(m_env, FolderOf(m_target), prefix, &m_file, &m_temp, &m_tempSlot) != 0) {
        m_temp.clear();
        return false;
    }
    m_env.Lock(m_temp, 0, &m_tempLock);
    bool carried = true;
    FileInfo made;
    if (m_file->Stat(&made) != 0)
        carried = false;
    if (carried && made.group != info.group && m_file->SetOwner(-1, info.group) != 0)
        carried = false;
    if (carried && m_file->SetMode(info.mode) != 0)
        carried = false;
    std::vector<FileAttribute> attributes;
    if (carried && m_env.ListAttributes(m_target, &attributes) != 0)
        carried = false;
    for (const FileAttribute &a : attributes)
        if (carried && m_file->SetAttribute(a.name, a.value) != 0)
            carried = false;
    // The kernel may drop a set-group bit it would not allow.
    if (carried && (m_file->Stat(&made) != 0 || made.mode != info.mode || made.group != info.group))
        carried = false;
    if (carried)
        return true;
    m_file.reset();
    m_tempLock.reset();
    m_env.Remove(m_temp);
    Forget(m_tempSlot);
    m_tempSlot = -1;
    m_temp.clear();
    return false;
}

// In place: the target is opened now and cut only at Commit; until then the
// new bytes go to a staging file, and a safety copy keeps the old ones.
void AtomicFileWriter::StartInPlace()
{
    m_way = Way::InPlace;
    bool created = false;
    if (const int error = m_env.OpenWrite(m_target, false, &m_targetFile, &created))
        FailCreate(error);
    FileInfo info;
    if (const int error = m_targetFile->Stat(&info))
        FailCreate(error);
    const std::vector<Place> places = PlacesOf(m_target, m_env);
    int error = ENOSPC;
    for (const Place &place : places) {
        if (&place != &places.front() && m_env.CreateFolders(place.folder) != 0)
            continue;
        error = WriteSafetyCopy(place.folder, place.copy, info);
        if (!error)
            break;
    }
    for (const Place &place : places) {
        if (m_copy.empty() || !m_temp.empty()
            || (&place != &places.front() && m_env.CreateFolders(place.folder) != 0))
            continue;
        if (CreateRecorded(m_env, place.folder, place.temporary, &m_file, &m_temp, &m_tempSlot)
            != 0) {
            m_temp.clear();
            continue;
        }
        m_env.Lock(m_temp, 0, &m_tempLock);
    }
    if (m_copy.empty() || m_temp.empty()) {
        std::string where = FolderOf(m_target);
        if (places.size() > 1)
            where += " oder " + places.back().folder;
        const std::string reason = m_copy.empty() ? ": " + ReasonFor(error) : "";
        m_targetFile.reset();
        Discard();
        throw UserError(std::string(Msg::StreamWrite) + ": " + m_path
            + " (kein Platz für die Sicherungskopie in " + where + reason + ")");
    }
}

// A whole, synced copy of the target's contents in folder, behind a header
// that names the target; 0, or the errno value (and no file left).
int AtomicFileWriter::WriteSafetyCopy(
    const std::string &folder, const std::string &prefix, const FileInfo &info)
{
    std::unique_ptr<WritableFile> copy;
    std::string name;
    int slot = -1;
    if (const int error = CreateRecorded(m_env, folder, prefix, &copy, &name, &slot))
        return error;
    std::unique_ptr<FileLock> lock;
    m_env.Lock(name, 0, &lock);
    const std::string header = HeaderOf(m_target, info);
    int error = copy->Append(header.data(), header.size());
    if (!error)
        error = CopyContents(m_env, m_target, *copy);
    if (!error)
        error = copy->Sync();
    if (!error)
        error = copy->Close();
    if (!error) {
        m_copy = name;
        m_copySlot = slot;
        m_copyLock = std::move(lock);
        return 0;
    }
    copy.reset();
    m_env.Remove(name);
    Forget(slot);
    return error;
}

// Files of writers that no longer run, for this target: temporary and
// staging files are removed; a safety copy that holds the whole old
// contents of this very file is put back (Restore) or left (Keep); one cut
// short (the target was not touched yet) is removed.
void AtomicFileWriter::CleanUp(Interrupted interrupted)
{
    for (const Place &place : PlacesOf(m_target, m_env)) {
        std::vector<std::string> names;
        if (m_env.ListFolder(place.folder, &names) != 0)
            continue;
        std::sort(names.begin(), names.end());
        for (const std::string &entry : names) {
            const bool temporary = IsTemporaryName(entry, place.temporary);
            const bool copy = IsCopyName(entry, place.copy);
            const std::string path = place.folder + "/" + entry;
            if ((!temporary && !copy) || !IsLeftover(path, m_env))
                continue;
            if (temporary) {
                m_env.Remove(path);
                continue;
            }
            CopyHeader header;
            std::unique_ptr<ReadableFile> file;
            if (!OpenCopy(m_env, path, &header, &file)) {
                file.reset();
                // Cut short, even before its header was whole (no target is
                // cut before its copy is whole and synced), or emptied once
                // the target was whole: nothing needs it.
                if (header.path.empty() || header.path == m_target)
                    m_env.Remove(path);
                continue;
            }
            file.reset();
            if (!BelongsTo(path, m_target, m_env))
                continue;
            if (SameAsTarget(path, m_target, m_env)) {
                m_env.Remove(path); // stopped before the target was cut
                continue;
            }
            if (interrupted == Interrupted::Keep)
                continue;
            RestoreInterruptedSave(path, m_target, m_env);
            std::fprintf(stderr, "%s\n", MessageWith(Msg::InterruptedRestored, m_path).c_str());
        }
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    try {
        Discard();
    } catch (...) {
        // Discard reports nothing; a failed restore keeps the safety copy.
    }
}

void AtomicFileWriter::Write(std::string_view bytes)
{
    if (m_done)
        return;
    if (bytes.size() >= kBufferSize) {
        FlushBuffer();
        if (const int error = m_file->Append(bytes.data(), bytes.size()))
            FailWrite(error);
        return;
    }
    if (m_used + bytes.size() > kBufferSize)
        FlushBuffer();
    std::memcpy(m_buffer.get() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
}

void AtomicFileWriter::FlushBuffer()
{
    if (m_used == 0)
        return;
    const size_t used = m_used;
    m_used = 0;
    if (const int error = m_file->Append(m_buffer.get(), used))
        FailWrite(error);
}

void AtomicFileWriter::FailWrite(int error)
{
    const std::string text
        = std::string(Msg::StreamWrite) + ": " + m_path + " (" + ReasonFor(error) + ")";
    if (m_way == Way::InPlace && m_touchedTarget) {
        m_done = true;
        RestoreOldContents(); // throws when the copy must stay
    }
    Discard();
    throw UserError(text);
}

void AtomicFileWriter::FailCreate(int error)
{
    const std::string text = MessageWith(Msg::CannotCreate, m_path) + " (" + ReasonFor(error) + ")";
    Discard();
    throw UserError(text);
}

// Puts the safety copy's contents back into the target and removes the
// copy; when that fails, keeps the copy and throws a message naming it.
void AtomicFileWriter::RestoreOldContents()
{
    m_touchedTarget = false;
    CopyHeader header;
    std::unique_ptr<ReadableFile> in;
    bool created = false;
    if (!m_targetFile && m_env.OpenWrite(m_target, false, &m_targetFile, &created) != 0)
        m_targetFile.reset();
    const bool restored = m_targetFile && OpenCopy(m_env, m_copy, &header, &in)
        && PutBack(*in, *m_targetFile) == 0 && m_targetFile->Close() == 0;
    m_targetFile.reset();
    if (!restored) {
        Forget(m_copySlot);
        m_copySlot = -1;
        m_copyLock.reset();
        const std::string copy = m_copy;
        m_copy.clear();
        Discard();
        throw UserError(MessageWith(Msg::OldContentsKept, copy));
    }
}

void AtomicFileWriter::Commit()
{
    if (m_done)
        return;
    FlushBuffer();
    if (const int error = m_file->Sync())
        FailWrite(error);
    const std::unique_ptr<WritableFile> file = std::move(m_file);
    if (const int error = file->Close())
        FailWrite(error);
    if (m_way == Way::InPlace) {
        CommitInPlace();
        return;
    }
    if (m_way == Way::Replace) {
        if (const int error = m_env.Rename(m_temp, m_target))
            FailCreate(error);
        Forget(m_tempSlot);
        m_tempSlot = -1;
        m_temp.clear();
    }
    m_done = true;
    m_createdTarget = false;
    if (m_way == Way::Replace) {
        const int error = m_env.SyncFolder(FolderOf(m_target));
        m_tempLock.reset();
        m_targetLock.reset();
        if (error)
            throw UserError(
                std::string(Msg::StreamWrite) + ": " + m_path + " (" + ReasonFor(error) + ")");
    }
}

// The window: the target is cut and written from the staging file; no
// signal ends the process before it is whole or has its old contents back.
void AtomicFileWriter::CommitInPlace()
{
    std::unique_ptr<ReadableFile> staged;
    if (const int error = m_env.OpenRead(m_temp, &staged))
        FailWrite(error);
    int error = 0;
    {
        SignalWindow window;
        m_touchedTarget = true;
        error = m_targetFile->Truncate(0);
        if (!error)
            error = CopyRest(*staged, *m_targetFile);
        if (!error)
            error = m_targetFile->Sync();
        if (!error) {
            error = m_targetFile->Close();
            if (error)
                m_targetFile.reset(); // reopened to put the old contents back
        }
        if (error) {
            try {
                FailWrite(error);
            } catch (...) {
                staged.reset();
                throw; // the window closes on the way out
            }
        }
        m_touchedTarget = false;
        m_done = true;
        m_targetFile.reset();
        MarkCopyDone();
        m_env.Remove(m_copy);
        Forget(m_copySlot);
        m_copySlot = -1;
        m_copy.clear();
        m_copyLock.reset();
        staged.reset();
        m_env.Remove(m_temp);
        Forget(m_tempSlot);
        m_tempSlot = -1;
        m_temp.clear();
        m_tempLock.reset();
        m_targetLock.reset();
    }
}

// The target is whole: the safety copy is emptied, and that is on the disk
// before the copy is removed, so that a copy left by SIGKILL or a power cut
// in between is not taken for the copy of a write cut short (which would
// put the old contents back over the new ones). An empty copy is removed
// by the next writer. When the copy cannot be emptied it is removed all
// the same: the write itself has succeeded.
void AtomicFileWriter::MarkCopyDone()
{
    std::unique_ptr<WritableFile> copy;
    bool created = false;
    if (m_env.OpenWrite(m_copy, false, &copy, &created) != 0)
        return;
    if (copy->Truncate(0) == 0 && copy->Sync() == 0)
        copy->Close();
}

void AtomicFileWriter::Discard()
{
    if (m_done && m_temp.empty() && m_copy.empty() && !m_targetLock)
        return;
    if (!m_done && m_way == Way::InPlace && m_touchedTarget) {
        m_done = true;
        RestoreOldContents();
    }
    m_done = true;
    m_file.reset();
    m_targetFile.reset();
    if (!m_temp.empty())
        m_env.Remove(m_temp);
    if (!m_copy.empty())
        m_env.Remove(m_copy);
    m_temp.clear();
    m_copy.clear();
    Forget(m_tempSlot);
    m_tempSlot = -1;
    Forget(m_copySlot);
    m_copySlot = -1;
    m_tempLock.reset();
    m_copyLock.reset();
    if (m_createdTarget && !m_target.empty()) {
        m_env.Remove(m_target);
        m_createdTarget = false;
    }
    m_targetLock.reset();
}

} // namespace shp
