// shptool's boundary: whatever a subcommand throws from inside a write
// (memory that runs out, any other exception) becomes one German line on
// stderr and status 1, the temporary file is gone and the old target is
// whole.
#include "../format/TempDir.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FaultEnv.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace shp;

namespace {

// One kind of exception together with the line the boundary must print for it. raise is run from
// inside an append and has to throw; the integer case covers what a handler for std::exception
// would miss.
struct Throw
{
    const char *name;
    std::function<void()> raise;
    std::string err; // standard error, whole
};

TEST(Boundary, AnExceptionInsideAWriteGivesItsMessageStatusOneAndNoLeftovers)
{
    const std::vector<Throw> cases = {
        { "bad_alloc", [] { throw std::bad_alloc(); },
            "shptool: Nicht genügend Arbeitsspeicher\n" },
        { "runtime_error", [] { throw std::runtime_error("Zeiger kaputt"); },
            "shptool: Unerwarteter Fehler: Zeiger kaputt\n" },
        { "not_an_exception", [] { throw 42; },
            "shptool: Unerwarteter Fehler: unbekannte Ausnahme\n" },
    };
    for (const Throw &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string source = dir.File("HELP.SHP");
        const std::string target = dir.File("help.html");
        std::string help;
        // Gives the page 2000 topics with bold text and a link each, so there is plenty to write
        // when the append fails.
        for (int i = 0; i < 2000; ++i)
            help += "T" + std::to_string(i) + "=\\Bfett\\b \\AT0|zu\\a\r\n";
        TempDir::Write(source, help);
        TempDir::Write(target, "alt");

        // A new FaultEnv for each case, so the append to fail is counted from this conversion
        // alone.
        FaultEnv env(Env::Default());
        env.AtCall(FaultEnv::Op::Append, 1, c.raise); // the first bytes of the page
        std::vector<std::string> args = { "convert", source, target };
        std::vector<char *> argv;
        // The pointers lead into the strings of args, so the loop takes references and args must
        // stay unchanged until the command has returned.
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::testing::internal::CaptureStderr();
        // Skips "convert": the subcommand gets a count of 2 and an array that starts with the
        // source path.
        const int status = CommandLine::RunAtBoundary(
            ConvertCommand, static_cast<int>(args.size()) - 1, argv.data() + 1, env);
        const std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(TempDir::Read(target), "alt");
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        // A directory iterator promises no order, so the names are sorted before the comparison.
        // An extra name would be a temporary file left behind.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string> { "HELP.SHP", "help.html" }))
            << "the temporary file is removed";
    }
}

} // namespace
