/*
 * Gives a test a real folder for as long as the object lives: File builds paths inside it, and
 * Write and Read carry whole files as raw bytes.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// A fresh folder under the system's temporary folder, removed afterwards.
// Throws when none can be made, so no test runs on an empty path.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "shptest.XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder can be made at " + pattern);
        m_path = pattern;
    }
    ~TempDir()
    {
        // Errors land in ec, because an exception leaving a destructor ends the program.
        std::error_code ec;
        // Without the owner's rights on the folder its entries could not be removed.
        std::filesystem::permissions(
            m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return m_path; }
    std::string File(const std::string &name) const { return m_path + "/" + name; }

    static void Write(const std::string &path, const std::string &bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string Read(const std::string &path)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};
