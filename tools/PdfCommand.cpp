// shptool pdf HELPFILE OUTPUT.pdf [--width PIXELS] [--paper a4|letter] [--topic NAME...]
//     [--title TITLE] [--page-per-topic]
//
// Writes the topics of a help file as one PDF, laid out by the same engine
// and with the same font metrics as the help viewer: a manual of every
// topic (or the ones named after --topic, in that order) with a contents
// page, page numbers and the title (--title, else the first line of
// CONTENTS) in the header; with --page-per-topic every topic from a new
// sheet. Topics are cut between lines, each has an outline entry and a
// destination of its name, and links jump to their target. Links to topics the file does not hold
// are drawn but not clickable and are reported on stderr, one line each: "HELPFILE:LINE:COLUMN:
// warning: Verweisziel "NAME" nicht gefunden".
// --width is the page width in pixels the topics are laid out at (default:
// the sheet's printable width at 96 pixels per inch; wider pages are
// scaled down to fit). The output is replaced only when complete; "-"
// writes to standard output; the help file itself is refused as output.
#include "Commands.h"

#include "CommandLine.h"

#include "Cp1252.h"
#include "HelpPdf.h"
#include "ProgramStart.h"
#include "SameFile.h"
#include "TopicTable.h"
#include "UserError.h"

#include <QGuiApplication>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace shp;

namespace {

struct PdfArgs
{
    std::string helpFile;
    std::string output;
    int width = 0;
    TPaperSize paper = TPaperSize::A4;
    std::vector<std::string> topics; // UTF-8
    bool someTopics = false;
    THelpPdfOptions options;
};

int Fail(const std::string &message, int status)
{
    return CommandLine::Fail("pdf", kPdfUsage, message, status);
}

std::string ParseArgs(int argc, char **argv, PdfArgs &args)
{
    std::size_t positional = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--width") {
            const auto value = CommandLine::ParseWholeNumber(i + 1 < argc ? argv[++i] : "", 32767);
            if (!value)
                return "--width braucht eine ganze Zahl von Pixeln, 1 bis 32767";
            args.width = *value;
        } else if (arg == "--paper") {
            const std::string v = i + 1 < argc ? argv[++i] : "";
            if (v == "a4" || v == "A4")
                args.paper = TPaperSize::A4;
            else if (v == "letter")
                args.paper = TPaperSize::Letter;
            else
                return "--paper ist a4 oder letter";
        } else if (arg == "--title") {
            if (i + 1 >= argc)
                return "--title braucht einen Titel";
            args.options.Title = argv[++i];
        } else if (arg == "--page-per-topic") {
            args.options.PagePerTopic = true;
        } else if (arg == "--topic") {
            // Every name up to the next option.
            args.someTopics = true;
            const std::size_t before = args.topics.size();
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                args.topics.push_back(argv[++i]);
            if (args.topics.size() == before)
                return "--topic braucht einen Themennamen";
        } else if (std::string error
                   = CommandLine::TakePositional(arg, { &args.helpFile, &args.output }, positional);
                   !error.empty()) {
            return error;
        }
    }
    if (positional < 2)
        return "HILFEDATEI und AUSGABE.pdf werden gebraucht";
    return {};
}

} // namespace

int PdfCommand(int argc, char **argv, Env &env)
{
    if (CommandLine::WantsHelp(argc, argv))
        return CommandLine::PrintHelp(kPdfHelp);
    PdfArgs args;
    const std::string error = ParseArgs(argc, argv, args);
    if (!error.empty())
        return Fail(error, 2);
    if (args.output == "-") // standard output, as for convert
        args.output = "/dev/stdout";
    if (IsSameFile(args.helpFile, args.output, env))
        return Fail(Msg::SameSourceAndTarget, 1);

    TopicTable topics;
    try {
        topics.LoadFile(args.helpFile, env);
    } catch (const UserError &e) {
        return Fail(e.what(), 1);
    }

    std::vector<int> lines;
    if (!args.someTopics) {
        lines = TopicLines(topics);
    } else {
        for (const std::string &name : args.topics) {
            const int line = topics.FindName(Cp1252::ToUpperAscii(Cp1252::FromUtf8(name)));
            if (line < 0)
                return Fail("kein Thema " + name + " in " + args.helpFile, 1);
            lines.push_back(line);
        }
    }

    // Measuring needs a GUI application; no display is needed.
    std::unique_ptr<QGuiApplication> app;
    static int appArgc = 1;
    static char appName[] = "shptool";
    static char *appArgv[] = { appName, nullptr };
    if (!QCoreApplication::instance()) {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QGuiApplication>(appArgc, appArgv);
        StartProgram(*app);
    }

    THelpPdfResult result;
    try {
        args.options.Subject = "Syntaxhilfe " + args.helpFile.substr(args.helpFile.rfind('/') + 1);
        result = WriteHelpPdf(
            topics, lines, args.output, TSheet::Of(args.paper, args.width), args.options, env);
    } catch (const UserError &e) {
        return Fail(e.what(), 1);
    }
    for (const std::string &note : result.FontNotes)
        std::fprintf(stderr, "shptool pdf: %s\n", note.c_str());
    for (const TMissingLink &link : result.MissingLinks)
        std::fprintf(stderr, "%s:%d:%d: warning: Verweisziel \"%s\" nicht gefunden\n",
            args.helpFile.c_str(), link.Line + 1, link.Column, Cp1252::ToUtf8(link.Target).c_str());
    return 0;
}
