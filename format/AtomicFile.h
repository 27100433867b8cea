#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writes a file so that the old one survives any failure: the bytes go to a
// temporary file in the same folder, which replaces the target only after
// the last byte is written and flushed to disk. A symbolic link is written
// through (its target is replaced); the mode of an existing file is kept.
//
// Failures throw UserError: a file that cannot be created gives
// "Datei %s kann nicht erstellt werden" (with the path as given), a write
// that fails (full disk) "Stream-Write-Fehler". After a failure, or when the
// writer is destroyed without Commit, the temporary file is removed and the
// target is untouched.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const std::string &path, size_t bufferSize = 1 << 16);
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

    // The path that will be replaced (a symbolic link resolved).
    const std::string &targetPath() const { return m_target; }

private:
    void FlushBuffer();
    [[noreturn]] void FailWrite();

    std::string m_path; // as given, for messages
    std::string m_target; // the file that Commit replaces
    std::string m_temp; // the temporary file beside it
    int m_fd = -1;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    bool m_done = false;
};
