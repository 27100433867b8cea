#include "AtomicFile.h"

#include "UserError.h"

#include <cstring>

namespace {
constexpr size_t kBufferSize = 1 << 16;
} // namespace

AtomicFileWriter::AtomicFileWriter(const std::string &path, Env &env)
    : m_env(env)
    , m_path(path)
    , m_buffer(kBufferSize)
{
    const std::string cannotCreate = FormatMessage(Msg::CannotCreate, path);
    if (path.empty() || path.back() == '/')
        throw UserError(cannotCreate);

    FileInfo info;
    if (m_env.Stat(path, &info) != 0 || info.kind == FileKind::Directory
        || info.kind == FileKind::Other)
        throw UserError(cannotCreate);
    if (info.kind == FileKind::Missing) {
        // Made by the kernel, through a dangling link as the shell would,
        // with the mode the process gives new files.
        std::unique_ptr<WritableFile> made;
        if (m_env.OpenWrite(path, true, &made, &m_createdTarget) != 0)
            throw UserError(cannotCreate);
        made->Close();
        if (m_env.Stat(path, &info) != 0 || info.kind != FileKind::Regular) {
            Discard();
            throw UserError(cannotCreate);
        }
    } else if (!m_env.CanWrite(path)) {
        throw UserError(cannotCreate);
    }
    if (m_env.FinalPath(path, &m_target) != 0) {
        Discard();
        throw UserError(cannotCreate);
    }

    if (m_env.CreateTemporary(
            FolderOf(m_target), "." + BaseNameOf(m_target) + ".", &m_file, &m_temp)
        != 0) {
        Discard();
        throw UserError(cannotCreate);
    }
    if (m_file->SetMode(info.mode) != 0) {
        Discard();
        throw UserError(cannotCreate);
    }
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
        if (m_file->Append(bytes.data(), bytes.size()) != 0)
            Fail(Msg::StreamWrite);
        return;
    }
    if (m_used + bytes.size() > m_buffer.size())
        FlushBuffer();
    std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
}

void AtomicFileWriter::FlushBuffer()
{
    if (m_used == 0)
        return;
    const size_t used = m_used;
    m_used = 0;
    if (m_file->Append(m_buffer.data(), used) != 0)
        Fail(Msg::StreamWrite);
}

void AtomicFileWriter::Fail(const char *message)
{
    Discard();
    throw UserError(std::strchr(message, '%') ? FormatMessage(message, m_path) : message);
}

void AtomicFileWriter::Commit()
{
    if (m_done)
        return;
    FlushBuffer();
    if (m_file->Sync() != 0)
        Fail(Msg::StreamWrite);
    const std::unique_ptr<WritableFile> file = std::move(m_file);
    if (file->Close() != 0)
        Fail(Msg::StreamWrite);
    if (m_env.Rename(m_temp, m_target) != 0)
        Fail(Msg::CannotCreate);
    m_done = true;
    if (m_env.SyncFolder(FolderOf(m_target)) != 0)
        throw UserError(Msg::StreamWrite);
}

void AtomicFileWriter::Discard()
{
    if (m_done)
        return;
    m_done = true;
    m_file.reset();
    if (!m_temp.empty())
        m_env.Remove(m_temp);
    if (m_createdTarget && !m_target.empty())
        m_env.Remove(m_target);
}
