/*
 * Gives the fault tests small disks and a way to interrupt a writer. A TinyFs mounts a tmpfs on a
 * fresh folder and keeps whether that worked, which callers check before using it.
 * KillWhileWriting forks, lets the child write and watches the target's folder from the parent
 * until a temporary file has grown past the limit, then kills the child and checks how it ended.
 */
#include "FaultFs.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TinyFs::TinyFs(int kilobytes)
{
    // mkdtemp replaces the X's in this string, which then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "shpfault.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return;
    m_path = pattern;
    std::string options = "size=" + std::to_string(kilobytes) + "k";
    m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TinyFs::~TinyFs()
{
    // Unmounted before the folder is removed; detaching works even while a file is still open.
    if (m_mounted)
        ::umount2(m_path.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

bool TinyFs::MakeReadOnly()
{
    return ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

int TinyFs::EntryCount() const
{
    int n = 0;
    for ([[maybe_unused]] auto &e : std::filesystem::directory_iterator(m_path))
        ++n;
    return n;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string KillWhileWriting(
    const std::string &target, std::uintmax_t minBytes, const std::function<void()> &write)
{
    const std::filesystem::path path(target);
    const std::string tempPrefix = "." + path.filename().string() + ".";
    pid_t child = ::fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        write();
        ::_exit(0);
    }
    bool writing = false;
    // At most 1500 * 20 ms, 30 seconds of waiting.
    for (int i = 0; i < 1500 && !writing; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::error_code ec;
        for (const auto &e : std::filesystem::directory_iterator(path.parent_path(), ec))
            if (e.path().filename().string().rfind(tempPrefix, 0) == 0
                && e.file_size(ec) > minBytes)
                writing = true;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!writing)
        return "the child never started writing";
    // A child that ended by itself was not interrupted, so the run proves nothing.
    if (!WIFSIGNALED(status))
        return "the child ended before it was killed";
    return "";
}
