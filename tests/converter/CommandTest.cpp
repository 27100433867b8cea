// shptool convert: the same conversion from the command line.
#include "../format/TempDir.h"
#include "../tools/CommandRun.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Drives the convert command through RunCommand and checks its exit status, both output streams
// and the file it leaves behind. A test puts a help file into a temporary folder, hands the
// arguments to Convert, and compares the returned status, out and err, usually together with the
// target read back from disk. Status 0 means a written page, 1 a conversion that failed, 2 a call
// with wrong arguments. The fixture supplies a one-topic source in advance, and tests that need
// other markup overwrite it or name another file.
CommandRun Convert(std::initializer_list<std::string> args)
{
    return RunCommand(ConvertCommand, std::vector<std::string>(args));
}

// The member order matters: source and target are built by dir.File, so dir has to be constructed
// before them.
class ConvertCommandTest : public ::testing::Test
{
protected:
    // One topic, which is why the messages expected under --verbose say "1 Themen".
    void SetUp() override { TempDir::Write(source, "A=x\r\n"); }

    TempDir dir;
    std::string source = dir.File("in.shp");
    std::string target = dir.File("out.html");
};

TEST_F(ConvertCommandTest, ConvertsSilentlyWithTitleFromUtf8)
{
    const CommandRun run = Convert({ source, target, "--title", "\xC3\x84rger" });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const std::string page = TempDir::Read(target);
    // 32 bytes are 19 for "<html><head><title>", 6 for "&Auml;", 4 for "rger" and 3 for "</t".
    EXPECT_EQ(page.substr(0, 32), "<html><head><title>&Auml;rger</t");
    EXPECT_NE(page.find("<a name=\"A\"><br></a>\r\nx\r\n<br><hr>\r\n</body></html>\r\n"),
        std::string::npos);
}

TEST_F(ConvertCommandTest, DashWritesThePageToStandardOutput)
{
    const CommandRun run = Convert({ source, "-", "--verbose" });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 19), "<html><head><title>");
    EXPECT_EQ(run.out.substr(run.out.size() - 16), "</body></html>\r\n");
    // With "-" the page occupies standard output, so the --verbose message has to move to standard
    // error or it would end up inside the page.
    EXPECT_EQ(run.err, "Konvertierung abgeschlossen: 1 Themen nach /dev/stdout\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("-")));
}

TEST_F(ConvertCommandTest, DeviceTargetIsWrittenStraightInto)
{
    EXPECT_EQ(Convert({ source, "/dev/null" }).status, 0);
    // /dev/full accepts being opened but fails writes with "no space left", so the message comes
    // from a real write error.
    EXPECT_EQ(Convert({ source, "/dev/full" }).err,
        "shptool: Stream-Write-Fehler: /dev/full (kein Platz auf dem Gerät)\n");
}

// A FIFO is read as every Unix tool reads it: opening it waits for its
// writer. What the writer sends is converted; a writer that sends nothing
// (it failed) does not replace the page with an empty one.
TEST_F(ConvertCommandTest, FifoSourceWaitsForItsWriterAndAnEmptyOneReplacesNothing)
{
    const std::string fifo = dir.File("pipe.shp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &sent : { std::string("B=from the pipe\r\n"), std::string() }) {
        // Reset in each round, because the first round replaces the target with a converted page
        // and the second must find "OLD" again.
        TempDir::Write(target, "OLD");
        // The writer needs its own thread: opening a FIFO for writing blocks until someone opens
        // it for reading, and here that reader is the Convert call below.
        std::thread writer([&] {
            std::ofstream out(fifo, std::ios::binary); // opens once convert reads
            out << sent;
        });
        const CommandRun run = Convert({ fifo, target });
        // Joined before sent, which the thread uses by reference, goes out of scope; destroying a
        // thread that is still joinable would end the process.
        writer.join();
        if (sent.empty()) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err,
                "shptool: Datei " + fifo
                    + " kann nicht gelesen werden (die Pipe lieferte keine Daten)\n");
            EXPECT_EQ(TempDir::Read(target), "OLD");
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(TempDir::Read(target).find("from the pipe"), std::string::npos);
        }
    }
}

TEST_F(ConvertCommandTest, TitleCharactersWithoutCodePageByteAreWarnedAbout)
{
    const std::string warning = "shptool convert: Zeichen des Titels ohne Windows-1252-Code "
                                "werden als \"?\" geschrieben\n";
    struct TCase
    {
        std::vector<std::string> args;
        std::string title; // as it stands in the page
        std::string err;
    };
    // A character counts once however many bytes it has: the three bytes E4 B8 AD give one "?".
    // Alpha (CE B1) has no Windows-1252 code, while the euro sign has one and becomes &#8364;. A
    // lone FF is not UTF-8 and also gives "?" with the warning. The second case passes the title
    // in the "--title=" form.
    const TCase cases[] = {
        { { "--title", "a\xE4\xB8\xAD b" }, "a? b", warning },
        { { "--title=\xCE\xB1\xE2\x82\xAC" }, "?&#8364;", warning },
        { { "--title", "\xFF" }, "?", warning },
        { { "--title", "\xE2\x82\xAC \xC3\xA4" }, "&#8364; &auml;", "" },
    };
    for (const TCase &c : cases) {
        const std::string title = c.args.back();
        const CommandRun run = c.args.size() == 2
            ? Convert({ source, target, c.args[0], c.args[1] })
            : Convert({ source, target, c.args[0] });
        EXPECT_EQ(run.status, 0) << title;
        EXPECT_EQ(run.err, c.err) << title;
        const std::string page = TempDir::Read(target);
        // The length is 19 for the opening tags, the title itself and 8 for "</title>", so extra
        // characters after the title would show.
        EXPECT_EQ(
            page.substr(0, 19 + c.title.size() + 8), "<html><head><title>" + c.title + "</title>")
            << title;
    }
}

// Neither page is ever written over its own help file, by any name of it.
TEST_F(ConvertCommandTest, TheHelpFileIsRefusedAsTargetOfEitherPage)
{
    ASSERT_EQ(::symlink(source.c_str(), dir.File("sym.html").c_str()), 0);
    for (const std::string &to : { source, dir.File("sym.html") }) {
        for (const bool html5 : { false, true }) {
            const CommandRun run
                = html5 ? Convert({ "--html5", source, to }) : Convert({ source, to });
            EXPECT_EQ(run.status, 1) << to << " html5 " << html5;
            EXPECT_NE(
                run.err.find("Quelldatei und Zieldatei sind dieselbe Datei."), std::string::npos)
                << run.err;
            // Checked after every call, since a refusal that came after the target was opened
            // could already have emptied the help file.
            EXPECT_EQ(TempDir::Read(source), "A=x\r\n") << to << " html5 " << html5;
        }
    }
}

TEST_F(ConvertCommandTest, VerboseTellsWhatWasWritten)
{
    const CommandRun run = Convert({ "--verbose", source, target });
    EXPECT_EQ(run.status, 0);
    // With an ordinary file as target the message goes to standard output, unlike the "-" case.
    EXPECT_EQ(run.out, "Konvertierung abgeschlossen: 1 Themen nach " + target + "\n");
}

TEST_F(ConvertCommandTest, FailurePrintsTheMessageAndKeepsTheOldPage)
{
    TempDir::Write(target, "OLD");
    const CommandRun run = Convert({ dir.File("missing.shp"), target });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "shptool: Datei nicht gefunden: " + dir.File("missing.shp") + "\n");
    EXPECT_EQ(TempDir::Read(target), "OLD");
}

// Table digits that stop the conversion: the place of their "\T" in front
// of the message, the message itself as the window shows it.
TEST_F(ConvertCommandTest, RefusedTableDigitsAreNamedWhereTheyStand)
{
    struct TCase
    {
        std::string file;
        std::string place;
        std::string pair;
    };
    const TCase cases[] = {
        { "A=x\r\nB=ab\\T0x02\\t\r\n", ":2:5: ", "0x" },
        { "A=x\r\n\r\nno equals sign\r\nB=\\T0101a\\t\\\\c\\Sd\\T01x1\r\n", ":4:18: ", "x1" },
        { "B=\\AT|\\T0101\\,\\t\\T01", ":1:17: ", "" },
    };
    for (const TCase &c : cases) {
        TempDir::Write(source, c.file);
        const CommandRun run = Convert({ source, target });
        EXPECT_EQ(run.status, 1) << c.file;
        // Here the message starts with the source path and the place, not with "shptool: ".
        EXPECT_EQ(run.err, source + c.place + "'" + c.pair + "' ist kein gültiger Integerwert\n")
            << c.file;
    }
}

// An assembler help file: one line says where its links lead, once, when
// the page holds such links.
TEST_F(ConvertCommandTest, AssemblerHelpFileSaysItsLinksLeadIntoTheParserPage)
{
    const std::string note
        = "shptool convert: Assembler-Hilfedatei: Verweise zeigen auf parser.html\n";
    struct TCase
    {
        std::string name;
        std::string file;
        std::string err;
    };
    // The first file has two such links but expects one note. The second has "ass" in its name,
    // yet its single link goes to a name starting with "asm_" and expects none; neither does a
    // file without links, nor one whose name lacks "ass".
    const TCase cases[] = {
        { "KIWIASS.SHP", "A=\\AB|b\\a \\AC|c\\a\r\nB=x\r\n", note },
        { "kiwiass.shp", "A=\\Aasm_b|b\\a\r\n", "" },
        { "KIWIASS.SHP", "A=no links\r\n", "" },
        { "KIWI.SHP", "A=\\AB|b\\a\r\n", "" },
    };
    for (const TCase &c : cases) {
        const std::string file = dir.File(c.name);
        TempDir::Write(file, c.file);
        const CommandRun run = Convert({ file, target });
        EXPECT_EQ(run.status, 0) << c.name << " " << c.file;
        EXPECT_EQ(run.err, c.err) << c.name << " " << c.file;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ConvertCommandTest, WrongCallsPrintTheUsage)
{
    // Target missing, --title without its value, an unknown option, and a third path. The list is
    // built first, so the four calls have run before the first check.
    for (const CommandRun &run : { Convert({ source }), Convert({ source, target, "--title" }),
             Convert({ source, target, "--colour" }), Convert({ source, target, "extra" }) }) {
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Aufruf: shptool convert QUELLDATEI ZIELDATEI"), std::string::npos);
    }
    EXPECT_EQ(TempDir::Read(target), "");
}

} // namespace
