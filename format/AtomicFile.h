#pragma once

#include "Env.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Writes a file so that the old one survives any failure: the bytes go to a
// temporary file ".NAME.XXXXXX" in the target's folder, which replaces the
// target only after the last byte is written and synced; then the folder
// is synced, so the new file is on the disk when Commit returns. Symbolic
// links are resolved by the kernel (the file they lead to is replaced; a
// dangling link creates its target); the mode of an existing file is kept;
// a new file gets the mode the process gives new files (its umask).
//
// Failures throw UserError: a file that cannot be created gives
// "Datei %s kann nicht erstellt werden" (with the path as given), a write
// or sync that fails (full disk) "Stream-Write-Fehler". After a failure
// before the replacing, or when the writer is destroyed without Commit, the
// temporary file is removed and the target is untouched (a target that
// did not exist is removed again). A failure to sync the folder after the
// replacing is reported as "Stream-Write-Fehler" with the new file in place.
//
// All file access goes through env, which must outlive the writer.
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

    // Flushes, syncs and puts the file in place. Call once.
    void Commit();

    // Removes the temporary file; the target stays as it was. Safe to call twice.
    void Discard();

    // The path that Commit replaces (symbolic links resolved).
    const std::string &targetPath() const { return m_target; }

private:
    void FlushBuffer();
    [[noreturn]] void Fail(const char *message);

    Env &m_env;
    std::string m_path; // as given, for messages
    std::string m_target; // the file that Commit replaces
    std::string m_temp; // the temporary file beside it
    bool m_createdTarget = false; // the target did not exist; an empty one was made
    std::unique_ptr<WritableFile> m_file;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    bool m_done = false;
};
