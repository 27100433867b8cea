#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Tiny file systems for fault injection: a tmpfs of a few KiB (a full disk)
// and a tmpfs remounted read-only. Mounting needs root; tests skip without it.
class TinyFs
{
public:
    // Mounts a tmpfs of `kilobytes` at a fresh folder.
    explicit TinyFs(int kilobytes);
    ~TinyFs();
    TinyFs(const TinyFs &) = delete;
    TinyFs &operator=(const TinyFs &) = delete;

    bool mounted() const { return m_mounted; }
    const std::string &path() const { return m_path; }
    std::string File(const std::string &name) const { return m_path + "/" + name; }
    // Remounts the file system read-only.
    bool MakeReadOnly();
    // Number of entries in the root folder.
    int EntryCount() const;

private:
    std::string m_path;
    bool m_mounted = false;
};

std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &bytes);

// Runs write (which should write target again and again) in a child process
// and kills the child with SIGKILL as soon as the temporary file beside
// target (".NAME.XXXXXX") holds more than minBytes. Returns "" when the
// child was killed in the middle of writing, else what went wrong.
std::string KillWhileWriting(
    const std::string &target, std::uintmax_t minBytes, const std::function<void()> &write);
