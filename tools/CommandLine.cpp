/*
 * Turns argument lists, failures and exceptions into the messages and exit statuses that the
 * subcommands share. The functions hold no state: TakePositional advances a counter its caller
 * owns, and an empty string from it means success. Failures are printed on stderr, help on stdout.
 */
#include "CommandLine.h"

#include "UserError.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace CommandLine {

int RunAtBoundary(int (*run)(int, char **, shp::Env &), int argc, char **argv, shp::Env &env)
{
    try {
        return run(argc, argv, env);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "shptool: %s\n", shp::MessageFor(e).c_str());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "shptool: %s\n",
            shp::MessageWith(shp::Msg::UnexpectedFault, "unbekannte Ausnahme").c_str());
        return 1;
    }
}

int Fail(const char *command, const char *usage, const std::string &message, int status)
{
    std::fprintf(stderr, "shptool %s: %s\n", command, message.c_str());
    if (status == 2)
        std::fprintf(stderr, "Aufruf: shptool %s\n", usage);
    return status;
}

bool WantsHelp(int argc, char **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--"))
            return false;
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help"))
            return true;
    }
    return false;
}

int PrintHelp(const char *help)
{
    std::fputs(help, stdout);
    std::fflush(stdout);
    return 0;
}

std::optional<int> ParseWholeNumber(const char *text, int limit)
{
    int value = 0;
    const char *end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    // from_chars reports an empty text as an error and stops at the first foreign character, so
    // "12x" leaves ptr before end and is refused, as are 0 and anything above limit.
    if (ec != std::errc() || ptr != end || value < 1 || value > limit)
        return std::nullopt;
    return value;
}

std::string TakePositional(
    const std::string &arg, const std::vector<std::string *> &positionals, std::size_t &taken)
{
    // A lone "-" has no second dash and so is taken as a positional; PdfCommand reads it as
    // standard output.
    if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-')
        return "unbekannte Option '" + arg + "'";
    if (taken == positionals.size())
        return "zu viele Argumente";
    *positionals[taken++] = arg;
    return {};
}

} // namespace CommandLine
