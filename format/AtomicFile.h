#pragma once

#include "Env.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shp {

// Writes a file so that the user keeps the file they had: its contents
// survive any failure, and its owner, group, mode, extended attributes
// (the ACL among them), hard links and symbolic links stay as they were.
//
// Where the target goes:
// - A regular file that the user owns (root: any file root owns) with one
//   link: the bytes go to a temporary file ".NAME.XXXXXX" beside it, which
//   gets the old file's group, mode and extended attributes and replaces
//   the target by a rename once every byte is synced; then the folder is
//   synced. Temporary files of this pattern left behind by a killed
//   process (older than this save) are removed first.
// - Any other regular file (hard links, another owner, attributes that
//   cannot be carried over, a folder the user cannot write, a name too long
//   for a temporary sibling): a safety copy of the old contents is written
//   and synced first (beside the target, else in the user's cache folder),
//   then the target is cut and written in place, synced, and the copy is
//   removed. If writing fails, the old contents are put back from the copy.
// - A new file: made by the kernel as the shell makes it (through a
//   dangling symbolic link, with the process's umask), then written as
//   above.
// - A device, FIFO or terminal (/dev/null), and a name for an open file of
//   the process (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N):
//   written straight into, without a temporary file; the open files are
//   written where the shell opened them (appending after ">>").
// Symbolic links are resolved by the kernel; a loop or a chain too long is
// refused. SIGINT, SIGTERM, SIGHUP and SIGQUIT remove a temporary file, or a
// safety copy while the target is still untouched, before the process ends;
// a safety copy of a target cut for writing stays (it may hold the only
// whole version).
//
// Failures throw UserError: a file that cannot be created or opened gives
// "Datei %s kann nicht erstellt werden" (the path as given), a write or
// sync that fails (full disk) "Stream-Write-Fehler". After a failure, or
// when the writer is destroyed without Commit, the target holds its old
// contents and no file of the writer is left; a target that did not exist
// is removed again. Two exceptions, reported as they happen: a failed sync
// of the folder after the rename leaves the new file in place
// ("Stream-Write-Fehler"); and if the old contents cannot be put back into
// a file written in place, the message names the safety copy that holds
// them (which is kept).
//
// All file access goes through env, which must outlive the writer.
// The line end of every text file the kit writes: help files, settings
// files and pages.
inline constexpr std::string_view kLineEnd = "\r\n";

class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const std::string &path, Env &env = Env::Default());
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
    void OpenExisting(const FileInfo &info);
    bool TryReplace(const FileInfo &info);
    void StartInPlace();
    bool WriteSafetyCopy(const std::string &folder, const std::string &prefix);
    void RemoveLeftovers();
    void FlushBuffer();
    [[noreturn]] void Fail(const std::string &message);
    void RestoreOldContents();

    Env &m_env;
    Way m_way = Way::Replace;
    std::string m_path; // as given, for messages
    std::string m_target; // the file that is replaced or written
    std::string m_temp; // Replace: the temporary file beside it
    std::string m_copy; // InPlace: the safety copy of the old contents
    int m_tempSlot = -1; // the signal handlers' record of m_temp or m_copy
    bool m_createdTarget = false; // the target did not exist; an empty one was made
    bool m_touchedTarget = false; // InPlace: the target was cut
    std::unique_ptr<WritableFile> m_file;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    bool m_done = false;
};

// The number of the process's open file that a name such as /dev/stdout,
// /dev/fd/N or /proc/self/fd/N stands for (also through symbolic links to
// such a name); -1 for every other name.
int OpenFileNumberOf(const std::string &path, Env &env);

} // namespace shp
