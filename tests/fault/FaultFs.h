#pragma once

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
