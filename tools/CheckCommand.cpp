// shptool check HELPFILE [--format text|json]: checks a help file and prints
// what it finds, one diagnostic per line in the compiler convention
//   FILE:LINE:COLUMN: error: MESSAGE [code]
// (or a JSON array), sorted by line and column. Exit status 0 when nothing
// is an error (warnings allowed), 1 when something is, 2 for a wrong call or
// a file that cannot be read (the German message on stderr).
#include "Commands.h"

#include "CommandLine.h"
#include "HelpCheck.h"
#include "TopicTable.h"
#include "UserError.h"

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

// A JSON string literal of UTF-8 (or any) bytes.
std::string JsonString(std::string_view s)
{
    std::string out = "\"";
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
    return out + "\"";
}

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

    TopicTable topics;
    try {
        topics.LoadFile(path, env);
    } catch (const UserError &e) {
        std::fprintf(stderr, "shptool: %s\n", e.what());
        return 2;
    }

    bool anyError = false;
    bool first = true;
    if (json)
        std::fputs("[", stdout);
    CheckHelpFile(topics, [&](const TDiagnostic &d) {
        anyError = anyError || d.Severity == TSeverity::Error;
        if (json) {
            std::printf("%s\n  {\"file\": %s, \"line\": %d, \"column\": %d, \"length\": %d, "
                        "\"severity\": \"%s\", \"code\": \"%s\", \"message\": %s}",
                first ? "" : ",", JsonString(path).c_str(), d.Line, d.Column, d.Length,
                SeverityName(d.Severity), d.Code, JsonString(d.Message).c_str());
        } else {
            std::printf("%s:%d:%d: %s: %s [%s]\n", path.c_str(), d.Line, d.Column,
                SeverityName(d.Severity), d.Message.c_str(), d.Code);
        }
        first = false;
    });
    if (json)
        std::fputs(first ? "]\n" : "\n]\n", stdout);
    std::fflush(stdout);
    return anyError ? 1 : 0;
}
