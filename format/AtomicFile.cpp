#include "AtomicFile.h"

#include "UserError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DirectoryOf(const std::string &path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string &path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links (also dangling ones) to the file they name.
std::string ResolveLinks(const std::string &path)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return current;
        std::string next(target, static_cast<size_t>(n));
        if (next[0] != '/')
            next = DirectoryOf(current) + "/" + next;
        current = next;
    }
    return current;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::string &path, size_t bufferSize)
    : m_path(path)
    , m_buffer(bufferSize < 4096 ? 4096 : bufferSize)
{
    const std::string cannotCreate = FormatMessage(Msg::CannotCreate, path);
    if (path.empty() || path.back() == '/')
        throw UserError(cannotCreate);
    m_target = ResolveLinks(path);

    mode_t mode;
    struct stat st;
    if (::stat(m_target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || ::access(m_target.c_str(), W_OK) != 0)
            throw UserError(cannotCreate);
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string pattern = DirectoryOf(m_target) + "/." + BaseNameOf(m_target) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw UserError(cannotCreate);
    m_temp = name.data();
    ::fchmod(m_fd, mode);
}

AtomicFileWriter::~AtomicFileWriter()
{
    Discard();
}

void AtomicFileWriter::Write(std::string_view bytes)
{
    if (m_done)
        return;
    if (bytes.size() >= m_buffer.size()) {
        FlushBuffer();
        size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::write(m_fd, bytes.data() + off, bytes.size() - off);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                FailWrite();
            off += static_cast<size_t>(n);
        }
        return;
    }
    if (m_used + bytes.size() > m_buffer.size())
        FlushBuffer();
    std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
}

void AtomicFileWriter::FlushBuffer()
{
    size_t off = 0;
    while (off < m_used) {
        ssize_t n = ::write(m_fd, m_buffer.data() + off, m_used - off);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            FailWrite();
        off += static_cast<size_t>(n);
    }
    m_used = 0;
}

void AtomicFileWriter::FailWrite()
{
    Discard();
    throw UserError(Msg::StreamWrite);
}

void AtomicFileWriter::Commit()
{
    if (m_done)
        return;
    FlushBuffer();
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        FailWrite();
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        Discard();
        throw UserError(Msg::StreamWrite);
    }
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        Discard();
        throw UserError(FormatMessage(Msg::CannotCreate, m_path));
    }
    m_done = true;
}

void AtomicFileWriter::Discard()
{
    if (m_done)
        return;
    m_done = true;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
}
