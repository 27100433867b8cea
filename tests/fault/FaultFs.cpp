#include "FaultFs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/mount.h>

TinyFs::TinyFs(int kilobytes)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "shpfault.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return;
    m_path = pattern;
    std::string options = "size=" + std::to_string(kilobytes) + "k";
    m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TinyFs::~TinyFs()
{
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
