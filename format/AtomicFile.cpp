#include "AtomicFile.h"

#include "UserError.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace shp {

namespace {

constexpr size_t kBufferSize = 1 << 16;
constexpr size_t kCopyChunk = 1 << 16;

// --- Names to remove when a signal ends the process ---------------------------
//
// The writer records the temporary file or safety copy it holds; the
// handler unlinks the recorded names (unlink is async-signal-safe) and lets
// the signal take its course.

constexpr int kSlots = 16;
struct Slot
{
    std::atomic<bool> used { false };
    std::atomic<bool> ready { false }; // name holds a whole path
    char name[PATH_MAX];
};
Slot g_slots[kSlots];
constexpr int kSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];

void RemoveRecordedNames(int signal)
{
    for (Slot &slot : g_slots)
        if (slot.ready.load())
            ::unlink(slot.name);
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        if (kSignals[i] != signal)
            continue;
        const struct sigaction &previous = g_previous[i];
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL
            && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
            return;
        }
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
}

void InstallHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
            struct sigaction previous;
            if (::sigaction(kSignals[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN
                || (previous.sa_flags & SA_SIGINFO))
                continue; // ignored signals stay ignored; leave other handlers alone
            g_previous[i] = previous;
            struct sigaction action
            {
            };
            action.sa_handler = RemoveRecordedNames;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESETHAND;
            ::sigaction(kSignals[i], &action, nullptr);
        }
    });
}

int Record(const std::string &name)
{
    if (name.size() >= PATH_MAX)
        return -1;
    InstallHandlers();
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

// Copies the whole of from into to; false on any failure.
bool CopyContents(Env &env, const std::string &from, WritableFile &to)
{
    std::unique_ptr<ReadableFile> in;
    if (env.OpenRead(from, &in) != 0)
        return false;
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        size_t got = 0;
        if (in->Read(chunk.data(), chunk.size(), &got) != 0)
            return false;
        if (got == 0)
            return true;
        if (to.Append(chunk.data(), got) != 0)
            return false;
    }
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

AtomicFileWriter::AtomicFileWriter(const std::string &path, Env &env)
    : m_env(env)
    , m_path(path)
    , m_buffer(kBufferSize)
{
    const std::string cannotCreate = MessageWith(Msg::CannotCreate, path);
    if (path.empty() || path.back() == '/')
        throw UserError(cannotCreate);

    // An open file of the process: written where the shell opened it.
    const int number = OpenFileNumberOf(path, m_env);
    if (number >= 0) {
        m_way = Way::Straight;
        if (m_env.OpenDescriptor(number, &m_file) != 0)
            throw UserError(cannotCreate);
        return;
    }

    FileInfo info;
    if (m_env.Stat(path, &info) != 0 || info.kind == FileKind::Directory)
        throw UserError(cannotCreate); // ELOOP (a loop of links) among others
    if (info.kind == FileKind::Other) {
        m_way = Way::Straight;
        bool created = false;
        if (m_env.OpenWrite(path, false, &m_file, &created) != 0)
            throw UserError(cannotCreate);
        return;
    }
    if (info.kind == FileKind::Missing) {
        // Made by the kernel, through a dangling link as the shell would,
        // with the mode the process gives new files.
        std::unique_ptr<WritableFile> made;
        if (m_env.OpenWrite(path, true, &made, &m_createdTarget) != 0)
            throw UserError(cannotCreate);
        if (made->Stat(&info) != 0 || info.kind != FileKind::Regular) {
            made.reset();
            Discard();
            throw UserError(cannotCreate);
        }
        made.reset();
    } else if (!m_env.CanWrite(path)) {
        throw UserError(cannotCreate);
    }
    if (m_env.FinalPath(path, &m_target) != 0) {
        Discard();
        throw UserError(cannotCreate);
    }
    OpenExisting(info);
}

void AtomicFileWriter::OpenExisting(const FileInfo &info)
{
    const uint32_t user = m_env.EffectiveUser();
    if (info.links == 1 && info.owner == user) {
        RemoveLeftovers();
        if (TryReplace(info))
            return;
    }
    if (m_createdTarget) {
        // Nothing to keep: the new, empty file is written directly.
        m_way = Way::Straight;
        bool created = false;
        if (m_env.OpenWrite(m_target, false, &m_file, &created) != 0) {
            Discard();
            throw UserError(MessageWith(Msg::CannotCreate, m_path));
        }
        return;
    }
    StartInPlace();
}

// The rename path: a temporary file that carries the target's group, mode
// and extended attributes. False (nothing left behind) where any of them
// cannot be carried over or no temporary file can be made.
bool AtomicFileWriter::TryReplace(const FileInfo &info)
{
    m_way = Way::Replace;
    const std::string prefix = "." + BaseNameOf(m_target) + ".";
    if (m_env.CreateTemporary(FolderOf(m_target), prefix, &m_file, &m_temp) != 0) {
        m_temp.clear();
        return false;
    }
    m_tempSlot = Record(m_temp);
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
    m_env.Remove(m_temp);
    Forget(m_tempSlot);
    m_tempSlot = -1;
    m_temp.clear();
    return false;
}

void AtomicFileWriter::StartInPlace()
{
    m_way = Way::InPlace;
    const std::string cannotCreate = MessageWith(Msg::CannotCreate, m_path);
    bool created = false;
    if (m_env.OpenWrite(m_target, false, &m_file, &created) != 0)
        throw UserError(cannotCreate);
    const std::string name = BaseNameOf(m_target);
    const std::string cache = m_env.CacheFolder();
    if (!WriteSafetyCopy(FolderOf(m_target), "." + name + "~")
        && (cache.empty() || m_env.CreateFolders(cache) != 0
            || !WriteSafetyCopy(cache, name.substr(0, 200) + "~"))) {
        m_file.reset();
        throw UserError(Msg::StreamWrite);
    }
    // From here on the copy may hold the only whole version: a signal must
    // not remove it.
    Forget(m_tempSlot);
    m_tempSlot = -1;
    m_touchedTarget = true;
    if (m_file->Truncate(0) != 0)
        Fail(Msg::StreamWrite);
}

// A whole, synced copy of the target's contents in folder; false (and no
// file left) when it cannot be made.
bool AtomicFileWriter::WriteSafetyCopy(const std::string &folder, const std::string &prefix)
{
    std::unique_ptr<WritableFile> copy;
    std::string name;
    if (m_env.CreateTemporary(folder, prefix, &copy, &name) != 0)
        return false;
    const int slot = Record(name);
    if (CopyContents(m_env, m_target, *copy) && copy->Sync() == 0 && copy->Close() == 0) {
        m_copy = name;
        m_tempSlot = slot;
        return true;
    }
    copy.reset();
    m_env.Remove(name);
    Forget(slot);
    return false;
}

// Temporary siblings of the target that a killed process left behind.
void AtomicFileWriter::RemoveLeftovers()
{
    const std::string folder = FolderOf(m_target);
    const std::string prefix = "." + BaseNameOf(m_target) + ".";
    const int64_t now = m_env.Now();
    const uint32_t user = m_env.EffectiveUser();
    std::vector<std::string> names;
    if (m_env.ListFolder(folder, &names) != 0)
        return;
    for (const std::string &entry : names) {
        if (!IsTemporaryName(entry, prefix))
            continue;
        const std::string path = folder + "/" + entry;
        FileInfo info;
        if (m_env.Stat(path, &info) == 0 && info.kind == FileKind::Regular && info.owner == user
            && info.modified < now)
            m_env.Remove(path);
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
    if (bytes.size() >= m_buffer.size()) {
        FlushBuffer();
        if (m_file->Append(bytes.data(), bytes.size()) != 0)
            Fail(Msg::StreamWrite);
        return;
    }
    if (m_used + bytes.size() > m_buffer.size())
        FlushBuffer();
    std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
}

void AtomicFileWriter::FlushBuffer()
{
    if (m_used == 0)
        return;
    const size_t used = m_used;
    m_used = 0;
    if (m_file->Append(m_buffer.data(), used) != 0)
        Fail(Msg::StreamWrite);
}

void AtomicFileWriter::Fail(const std::string &message)
{
    const std::string text
        = message.find('%') != std::string::npos ? MessageWith(message, m_path) : message;
    if (m_way == Way::InPlace && m_touchedTarget) {
        m_done = true;
        RestoreOldContents(); // throws when the copy must stay
    }
    Discard();
    throw UserError(text);
}

// Puts the safety copy's contents back into the target and removes the
// copy; when that fails, keeps the copy and throws a message naming it.
void AtomicFileWriter::RestoreOldContents()
{
    m_touchedTarget = false;
    bool created = false;
    if (!m_file && m_env.OpenWrite(m_target, false, &m_file, &created) != 0)
        m_file.reset();
    const bool restored = m_file && m_file->Truncate(0) == 0 && CopyContents(m_env, m_copy, *m_file)
        && m_file->Sync() == 0 && m_file->Close() == 0;
    m_file.reset();
    if (!restored) {
        Forget(m_tempSlot);
        m_tempSlot = -1;
        const std::string copy = m_copy;
        m_copy.clear();
        throw UserError(MessageWith(Msg::OldContentsKept, copy));
    }
}

void AtomicFileWriter::Commit()
{
    if (m_done)
        return;
    FlushBuffer();
    if (m_file->Sync() != 0)
        Fail(Msg::StreamWrite);
    const std::unique_ptr<WritableFile> file = std::move(m_file);
    if (file->Close() != 0)
        Fail(Msg::StreamWrite);
    if (m_way == Way::Replace) {
        if (m_env.Rename(m_temp, m_target) != 0)
            Fail(Msg::CannotCreate);
        Forget(m_tempSlot);
        m_tempSlot = -1;
        m_temp.clear();
    }
    m_done = true;
    if (m_way == Way::InPlace) {
        m_env.Remove(m_copy);
        m_copy.clear();
        Forget(m_tempSlot);
        m_tempSlot = -1;
        return;
    }
    if (m_way == Way::Replace && m_env.SyncFolder(FolderOf(m_target)) != 0)
        throw UserError(Msg::StreamWrite);
}

void AtomicFileWriter::Discard()
{
    if (m_done && m_temp.empty() && m_copy.empty())
        return;
    if (!m_done && m_way == Way::InPlace && m_touchedTarget) {
        m_done = true;
        RestoreOldContents();
    }
    m_done = true;
    m_file.reset();
    if (!m_temp.empty())
        m_env.Remove(m_temp);
    if (!m_copy.empty())
        m_env.Remove(m_copy);
    m_temp.clear();
    m_copy.clear();
    Forget(m_tempSlot);
    m_tempSlot = -1;
    if (m_createdTarget && !m_target.empty()) {
        m_env.Remove(m_target);
        m_createdTarget = false;
    }
}

} // namespace shp
