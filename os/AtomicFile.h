#pragma once

#include "Env.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

// Writes a file so that the user keeps the file they had: its contents
// survive any failure, signal or crash, and its owner, group, mode,
// extended attributes (the ACL among them), hard links and symbolic links
// stay as they were.
//
// One writer at a time: an existing target is locked (Env::Lock) for the
// whole write; a writer that finds it locked waits kLockWaitMilliseconds,
// then fails with "Datei %s wird gerade von einem anderen Programm
// geschrieben" and changes nothing. Every temporary file and safety copy is
// locked by its writer while it lives, so leftovers of a killed process are
// told from live ones by their free lock (never by their age) and removed.
//
// Where the target goes:
// - A regular file that the user owns (root: any file root owns) with one
//   link: the bytes go to a temporary file ".NAME.XXXXXX" beside it, which
//   gets the old file's group, mode and extended attributes and replaces
//   the target by a rename once every byte is synced; then the folder is
//   synced.
// - A new file: a temporary file beside it with the mode the shell would
//   give (0666 less the umask), renamed to the name (through a dangling
//   symbolic link: to the name it points to); the name appears whole or not
//   at all.
// - Any other regular file (hard links, another owner, attributes that
//   cannot be carried over, a folder the user cannot write, a name too long
//   for a temporary sibling): the new bytes go to a staging file and a
//   safety copy of the old contents is written and synced (both beside the
//   target, ".NAME.XXXXXX" and ".NAME~XXXXXX", else in the user's cache
//   folder, "NAME.XXXXXX" and "NAME~XXXXXX"); only at Commit is the target
//   cut and written from the staging file, synced, and the copy removed. In
//   that window SIGINT, SIGTERM, SIGHUP and SIGQUIT are held back and act
//   once the target is whole (or, if writing failed, has its old contents
//   back from the copy). The safety copy starts with a header line that
//   records the target's path, size, device and inode, so that a copy left
//   by SIGKILL or a power cut is found by the next writer of that target
//   (once the target is whole and synced, the copy is emptied and synced
//   before it is removed: an empty copy means the write finished):
//   with Interrupted::Restore it puts the old contents back (and says so
//   on stderr) before it starts; with Interrupted::Keep it leaves the copy
//   for the program to offer (FindInterruptedSaves).
// - A device, FIFO or terminal (/dev/null), and a name for an open file of
//   the process (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N):
//   written straight into, without a temporary file or a lock; the open
//   files are written where the shell opened them (appending after ">>").
// Symbolic links are resolved by the kernel; a loop or a chain too long is
// refused. Outside the in-place window, SIGINT, SIGTERM, SIGHUP and SIGQUIT
// remove the writer's temporary files before the process ends.
//
// Failures throw UserError, the message naming the file and the cause: a
// file that cannot be created or opened gives "Datei %s kann nicht erstellt
// werden (REASON)" (the path as given), a write or sync that fails (full
// disk) "Stream-Write-Fehler: PATH (REASON)". After a failure, or when the
// writer is destroyed without Commit, the target holds its old contents (a
// new target does not exist) and no file of the writer is left. Two
// exceptions, reported as they happen: a failed sync of the folder after
// the rename leaves the new file in place ("Stream-Write-Fehler"); and if
// the old contents cannot be put back into a file written in place, the
// message names the safety copy that holds them (which is kept).
//
// All file access goes through env, which must outlive the writer.
// The line end of every text file the kit writes: help files, settings
// files and pages.
inline constexpr std::string_view kLineEnd = "\r\n";

class AtomicFileWriter
{
public:
    // What to do with a safety copy of an interrupted write of the target.
    enum class Interrupted {
        Restore, // put the old contents back first and say so on stderr
        Keep, // leave it; the program offers it (FindInterruptedSaves)
    };

    explicit AtomicFileWriter(
        const std::string &path, Env &env, Interrupted interrupted = Interrupted::Restore);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Appends bytes (buffered).
    void Write(std::string_view bytes);
    void Write(const char *data, size_t size) { Write(std::string_view(data, size)); }

    // Appends one line and kLineEnd.
    void WriteLine(std::string_view line)
    {
        Write(line);
        Write(kLineEnd);
    }

    // Flushes, syncs and puts the file in place. Call once.
    void Commit();

    // Gives up: the target keeps its old contents, the writer's files are
    // removed (what went straight into a device or an open file stays
    // written). Safe to call twice. Throws only when old contents written in
    // place cannot be put back (the message names the safety copy).
    void Discard();

    // How the target is written.
    enum class Way {
        Replace, // temporary file and rename
        InPlace, // safety copy, then written in place
        Straight, // device, FIFO, terminal, open file of the process
    };
    Way way() const { return m_way; }

    // The file that is written (symbolic links resolved; empty for an open
    // file of the process).
    const std::string &targetPath() const { return m_target; }

private:
    void StartNew();
    void OpenExisting(const FileInfo &info);
    bool TryReplace(const FileInfo &info);
    void StartInPlace();
    int WriteSafetyCopy(const std::string &folder, const std::string &prefix, const FileInfo &info);
    void CleanUp(Interrupted interrupted);
    void FlushBuffer();
    void CommitInPlace();
    void MarkCopyDone();
    [[noreturn]] void FailWrite(int error);
    [[noreturn]] void FailCreate(int error);
    void RestoreOldContents();

    Env &m_env;
    Way m_way = Way::Replace;
    std::string m_path; // as given, for messages
    std::string m_target; // the file that is replaced or written
    std::string m_temp; // Replace: the temporary file beside it; InPlace: the staging file
    std::string m_copy; // InPlace: the safety copy of the old contents
    int m_tempSlot = -1; // the signal handlers' record of m_temp
    int m_copySlot = -1; // and of m_copy
    bool m_createdTarget = false; // the target did not exist; an empty one was made
    bool m_touchedTarget = false; // InPlace: the target was cut
    std::unique_ptr<FileLock> m_targetLock;
    std::unique_ptr<FileLock> m_tempLock;
    std::unique_ptr<FileLock> m_copyLock;
    std::unique_ptr<WritableFile> m_targetFile; // InPlace: the target, opened at the start
    std::unique_ptr<WritableFile> m_file;
    std::unique_ptr<char[]> m_buffer; // kBufferSize bytes, touched only as far as written
    size_t m_used = 0;
    bool m_done = false;
};

// The number of the process's open file that a name such as /dev/stdout,
// /dev/fd/N or /proc/self/fd/N stands for (also through symbolic links to
// such a name); -1 for every other name.
int OpenFileNumberOf(const std::string &path, Env &env);

// The safety copies that an interrupted in-place write of path left behind
// (beside it or in the cache folder), each holding the whole old contents
// of that very file, with no live writer; oldest name first.
std::vector<std::string> FindInterruptedSaves(const std::string &path, Env &env);

// Puts the old contents kept in a safety copy back into path (written in
// place, synced) and removes the copy. Throws UserError naming the file and
// the cause when it cannot; the copy then stays.
void RestoreInterruptedSave(const std::string &copy, const std::string &path, Env &env);

} // namespace shp
