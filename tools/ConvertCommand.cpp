// shptool convert SOURCE TARGET [--title TEXT] [--html5] [--verbose]: converts
// a help file into one HTML page, exactly as the folioweb window does, or with
// --html5 into the modern page (Html5Page.h). Prints
// nothing on success unless --verbose is given; a failure prints the
// German message and exits with 1, a wrong call with 2. TARGET "-" writes
// the page to standard output (and --verbose's line to standard error).
#include "Commands.h"

#include "CommandLine.h"
#include "Cp1252.h"
#include "Html5Page.h"
#include "SameFile.h"
#include "TopicTable.h"
#include "UserError.h"
#include "folioweb2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace shp;

namespace {

int ConvertUsage()
{
    std::fprintf(stderr, "Aufruf: shptool %s\n", kConvertUsage);
    return 2;
}

// The page title in Windows-1252 from the UTF-8 of the command line. A
// character the code page lacks becomes "?", and stderr says so.
std::string TitleOf(const char *utf8)
{
    bool lossy = false;
    std::string title = Cp1252::FromUtf8(utf8, &lossy);
    if (lossy)
        std::fprintf(stderr,
            "shptool convert: Zeichen des Titels ohne Windows-1252-Code werden als \"?\" "
            "geschrieben\n");
    return title;
}

} // namespace

int ConvertCommand(int argc, char **argv, Env &env)
{
    if (CommandLine::WantsHelp(argc, argv))
        return CommandLine::PrintHelp(kConvertHelp);
    std::vector<std::string> paths;
    std::string title;
    std::string titleUtf8;
    bool html5 = false;
    bool verbose = false;
    bool options = true;
    for (int i = 0; i < argc; ++i) {
        const char *arg = argv[i];
        if (options && !std::strcmp(arg, "--")) {
            options = false;
        } else if (options && !std::strcmp(arg, "--title")) {
            if (++i == argc)
                return ConvertUsage();
            titleUtf8 = argv[i];
        } else if (options && !std::strncmp(arg, "--title=", 8)) {
            titleUtf8 = arg + 8;
        } else if (options && !std::strcmp(arg, "--html5")) {
            html5 = true;
        } else if (options && !std::strcmp(arg, "--verbose")) {
            verbose = true;
        } else if (options && arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "shptool convert: unbekannte Option '%s'\n", arg);
            return ConvertUsage();
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2)
        return ConvertUsage();
    const bool toStdout = paths[1] == "-";
    if (toStdout)
        paths[1] = "/dev/stdout";

    if (html5) {
        TopicTable topics;
        try {
            if (IsSameFile(paths[0], paths[1], env)) // never the help file itself
                throw UserError(Msg::SameSourceAndTarget);
            topics.LoadFile(paths[0], env);
            WriteHtml5Page(topics, titleUtf8, paths[1], env);
        } catch (const UserError &e) {
            std::fprintf(stderr, "shptool: %s\n", e.what());
            return 1;
        }
        if (verbose)
            std::fprintf(toStdout ? stderr : stdout,
                "Konvertierung abgeschlossen: %llu Themen nach %s\n",
                static_cast<unsigned long long>(std::count_if(topics.Lines().begin(),
                    topics.Lines().end(),
                    [](const std::string &line) { return line.find('=') != std::string::npos; })),
                paths[1].c_str());
        return 0;
    }
    if (!titleUtf8.empty())
        title = TitleOf(titleUtf8.c_str());
    folioweb::TSHPConverter converter;
    try {
        converter.Convert(paths[0], paths[1], title, env);
    } catch (const UserError &e) {
        // Table digits that stop the conversion are named where they stand.
        if (converter.RefusedTableColumn() > 0)
            std::fprintf(stderr, "%s:%llu:%zu: %s\n", paths[0].c_str(),
                static_cast<unsigned long long>(converter.RefusedTableLine()),
                converter.RefusedTableColumn(), e.what());
        else
            std::fprintf(stderr, "shptool: %s\n", e.what());
        return 1;
    }
    if (converter.LinksToParserPage())
        std::fprintf(stderr, "shptool convert: %s\n", folioweb::kParserPageNote);
    if (verbose)
        std::fprintf(toStdout ? stderr : stdout,
            "Konvertierung abgeschlossen: %llu Themen nach %s\n",
            static_cast<unsigned long long>(converter.TopicCount()), paths[1].c_str());
    return 0;
}
