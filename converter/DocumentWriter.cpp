// The whole page: frame, one block per line of the help file, end.
#include "folioweb2.h"

#include "AtomicFile.h"
#include "SameFile.h"
#include "SourceReader.h"
#include "UserError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The rest of the head after the title, the style block and the body line.
constexpr std::string_view kHeadEnd = "</title>\r\n"
                                      "<style id=\"styles\" type=\"text/css\">\r\n"
                                      "<!--\r\n"
                                      "body {font-family:arial,helvetica,sans-serif; }\r\n"
                                      "tt {font-family:courier new,courier; }\r\n"
                                      "table {font-family:arial,helvetica,sans-serif; } "
                                      "--></style></head>\r\n"
                                      "<body bgcolor=#FFFFC8>\r\n";
static_assert(kHeadEnd.size() == 235);

// An assembler help file is one whose file name holds "ASS" in any case.
bool IsAssemblerFile(const std::string &source)
{
    const size_t slash = source.rfind('/');
    const std::string_view name = slash == std::string::npos
        ? std::string_view(source)
        : std::string_view(source).substr(slash + 1);
    for (size_t i = 0; i + 3 <= name.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < 3 && match; ++k) {
            char c = name[i + k];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            match = c == "ASS"[k];
        }
        if (match)
            return true;
    }
    return false;
}

// Closes a file descriptor when it goes out of scope.
class FileCloser
{
public:
    explicit FileCloser(int fd)
        : m_fd(fd)
    {
    }
    ~FileCloser() { ::close(m_fd); }
    FileCloser(const FileCloser &) = delete;
    FileCloser &operator=(const FileCloser &) = delete;

private:
    int m_fd;
};

int OpenSource(const std::string &source)
{
    int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw UserError(Msg::FileNotFound);
        throw UserError(FormatMessage(Msg::CannotOpen, source));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw UserError(FormatMessage(Msg::CannotOpen, source));
    }
    return fd;
}

} // namespace

void TSHPConverter::Convert(
    const std::string &source, const std::string &target, const std::string &title)
{
    if (IsSameFile(source, target))
        throw UserError(Msg::SameSourceAndTarget);

    AtomicFileWriter output(target);
    struct Detach
    {
        TSHPConverter *converter;
        ~Detach() { converter->m_output = nullptr; }
    } detach { this };
    m_output = &output;

    WriteRaw("<html><head><title>");
    WriteText(title);
    WriteRaw(kHeadEnd);
    m_assemblerFile = IsAssemblerFile(source);

    const int fd = OpenSource(source);
    FileCloser closer(fd);
    WriteTopics(fd, source);

    WriteRaw("</body></html>\r\n");
    Drain();
    output.Commit();
}

void TSHPConverter::WriteTopics(int sourceFd, const std::string &source)
{
    SourceReader reader(sourceFd);
    std::string line;
    while (reader.Next(&line))
        ConvertTopic(line);
    if (reader.failed())
        throw UserError(FormatMessage(Msg::CannotRead, source));
}
