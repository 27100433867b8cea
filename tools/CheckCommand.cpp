// shptool check HELPFILE [--format text|json]: checks a help file and prints
// what it finds, one diagnostic per line in the compiler convention
//   FILE:LINE:COLUMN: error: MESSAGE [code]
// (or a JSON array), sorted by line and column. Exit status 0 when nothing
// is an error (warnings allowed), 1 when something is, 2 for a wrong call or
// a file that cannot be read (the German message on stderr).
#include "Commands.h"

#include "CommandLine.h"
#include "FileLines.h"
#include "HelpCheck.h"
#include "UserError.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

using namespace shp;

namespace {

int CheckUsage()
{
    std::fprintf(stderr, "Aufruf: shptool %s\n", kCheckUsage);
    return 2;
}

// A JSON string literal of UTF-8 (or any) bytes, appended to out.
void AppendJsonString(std::string &out, std::string_view s)
{
    out += '"';
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendNumber(std::string &out, int value)
{
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

// Output gathered and written a block at a time: a check can find a
// million faults.
class TOutput
{
public:
    std::string &Buffer() { return m_buffer; }
    // Writes the buffer once it holds a block.
    void Spill()
    {
        if (m_buffer.size() >= kBlock)
            Flush();
    }
    void Flush()
    {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout);
        m_buffer.clear();
    }

private:
    static constexpr size_t kBlock = 1 << 16;
    std::string m_buffer;
};

} // namespace

int CheckCommand(int argc, char **argv, Env &env)
{
    if (CommandLine::WantsHelp(argc, argv))
        return CommandLine::PrintHelp(kCheckHelp);
    std::string path;
    bool json = false;
    bool options = true;
    bool havePath = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string format;
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (options && arg == "--format") {
            if (++i == argc)
                return CheckUsage();
            format = argv[i];
        } else if (options && arg.starts_with("--format=")) {
            format = arg.substr(9);
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "shptool check: unbekannte Option '%s'\n", arg.c_str());
            return CheckUsage();
        } else {
            if (havePath)
                return CheckUsage();
            path = arg;
            havePath = true;
            continue;
        }
        if (format == "json")
            json = true;
        else if (format == "text")
            json = false;
        else {
            std::fprintf(stderr, "shptool check: unbekanntes Format '%s'\n", format.c_str());
            return CheckUsage();
        }
    }
    if (!havePath)
        return CheckUsage();

    // The file read whole into one block, its lines as views: a check
    // needs no string per line.
    FileLines topics;
    try {
        topics.Load(path, env);
    } catch (const UserError &e) {
        std::fprintf(stderr, "shptool: %s\n", e.what());
        return 2;
    }

    bool anyError = false;
    bool first = true;
    TOutput output;
    std::string &out = output.Buffer();
    std::string jsonPath;
    AppendJsonString(jsonPath, path);
    if (json)
        out += '[';
    CheckHelpLines(topics.Lines(), topics.NameHashes(), [&](const TDiagnostic &d) {
        anyError = anyError || d.Severity == TSeverity::Error;
        if (json) {
            out += first ? "\n  {\"file\": " : ",\n  {\"file\": ";
            out += jsonPath;
            out += ", \"line\": ";
            AppendNumber(out, d.Line);
            out += ", \"column\": ";
            AppendNumber(out, d.Column);
            out += ", \"length\": ";
            AppendNumber(out, d.Length);
            out += ", \"severity\": \"";
            out += SeverityName(d.Severity);
            out += "\", \"code\": \"";
            out += d.Code;
            out += "\", \"message\": ";
            AppendJsonString(out, d.Message);
            out += '}';
        } else {
            out += path;
            out += ':';
            AppendNumber(out, d.Line);
            out += ':';
            AppendNumber(out, d.Column);
            out += ": ";
            out += SeverityName(d.Severity);
            out += ": ";
            out += d.Message;
            out += " [";
            out += d.Code;
            out += "]\n";
        }
        first = false;
        output.Spill();
    });
    if (json)
        out += first ? "]\n" : "\n]\n";
    output.Flush();
    std::fflush(stdout);
    return anyError ? 1 : 0;
}
