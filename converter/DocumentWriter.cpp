// The whole page: frame, one block per line of the help file, end.
#include "folioweb2.h"

#include "AtomicFile.h"
#include "Cp1252.h"
#include "SameFile.h"
#include "SourceReader.h"
#include "UserError.h"

#include <cerrno>
#include <memory>

using namespace shp;

namespace folioweb {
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
    return Cp1252::ToUpperAscii(name).find("ASS") != std::string::npos;
}

std::unique_ptr<ReadableFile> OpenSource(const std::string &source, Env &env)
{
    std::unique_ptr<ReadableFile> file;
    if (const int error = env.OpenRead(source, &file)) {
        if (error == ENOENT || error == ENOTDIR)
            throw UserError(source.empty() ? std::string(Msg::FileNotFound)
                                           : std::string(Msg::FileNotFound) + ": " + source);
        throw UserError(MessageWith(Msg::CannotOpen, source) + " (" + ReasonFor(error) + ")");
    }
    return file;
}

} // namespace

TSHPConverter::TSHPConverter() = default;
TSHPConverter::~TSHPConverter() = default;

void TSHPConverter::Convert(
    const std::string &source, const std::string &target, const std::string &title, Env &env)
{
    if (IsSameFile(source, target, env))
        throw UserError(Msg::SameSourceAndTarget);

    // The source first: nothing is created for a source that cannot be read.
    const std::unique_ptr<ReadableFile> sourceFile = OpenSource(source, env);
    AtomicFileWriter output(target, env);
    struct TDetach
    {
        TNestingWriter &writer;
        ~TDetach() { writer.SetSink(nullptr); }
    } detach { m_writer };
    m_writer.SetSink([&output](std::string_view bytes) { output.Write(bytes); });

    m_writer.WriteRaw("<html><head><title>");
    m_writer.WriteText(title);
    m_writer.WriteRaw(kHeadEnd);
    m_translator.SetAssemblerFile(IsAssemblerFile(source));

    WriteTopics(*sourceFile, source);

    m_writer.WriteLine("</body></html>");
    m_writer.Drain();
    output.Commit();
}

void TSHPConverter::WriteTopics(ReadableFile &sourceFile, const std::string &source)
{
    TSourceReader reader(sourceFile);
    std::string line;
    bool some = false;
    while (reader.Next(&line)) {
        some = true;
        m_translator.ConvertTopic(line);
    }
    if (reader.Failed())
        throw UserError(
            MessageWith(Msg::CannotRead, source) + " (" + ReasonFor(reader.ErrorNumber()) + ")");
    // A pipe whose writer sent nothing (it failed, or was never there) does
    // not replace a page with an empty one.
    FileInfo info;
    if (!some && sourceFile.Stat(&info) == 0 && info.kind == FileKind::Other)
        throw UserError(MessageWith(Msg::EmptyPipe, source));
}

} // namespace folioweb
