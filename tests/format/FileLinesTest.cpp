// A help file read whole, its lines as views: the same lines as the topic
// table's, wherever the two threads split it.
#include "FileLines.h"
#include "FaultEnv.h"
#include "MemEnv.h"
#include "TopicTable.h"
#include "UserError.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace shp;
using namespace std::string_literals;

namespace {

// Where the lines of FileLines differ from the topic table's (lines and
// name hashes): "" where they agree.
std::string Differs(const FileLines &file, std::string_view bytes)
{
    TopicTable table;
    table.LoadBytes(bytes);
    const auto lines = file.Lines();
    if (lines.size() != table.Lines().size())
        return std::to_string(lines.size()) + " lines, not " + std::to_string(table.LineCount());
    const std::vector<uint32_t> *hashes = table.NameHashes();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != table.Lines()[i])
            return "line " + std::to_string(i) + ": \"" + std::string(lines[i]) + "\"";
        if (file.NameHashes()[i] != (*hashes)[i])
            return "hash of line " + std::to_string(i);
    }
    return "";
}

} // namespace

// Every line end (CR LF, a lone CR or LF, LF CR, one at the very end or
// none) wherever the middle falls, read by one thread and split by two:
// every prefix of the texts puts the middle somewhere else.
TEST(FileLines, SplitsAsTheTopicTableWhereverTheMiddleFalls)
{
    const std::string texts[] = {
        "A=1\r\nB=2\r\nC=3\r\n",
        "A=1\rB=2\rC=3\r",
        "A=1\nB=2\n\rC=3\n\r\n",
        "\r\n\r\n\r\r\n\n\n\r",
        "A=x\0y\r\nB\r\n=\r\nnone\r\nC=\\AA|a\\a"s,
        "T=1\r\n\r\n\r\nU=2\rV=3\nW=4\r\n\rX=5",
    };
    for (const std::string &text : texts)
        for (size_t n = 0; n <= text.size(); ++n)
            for (const size_t twoThreadsFrom : { FileLines::kTwoThreadsFrom, size_t(0) }) {
                const std::string_view bytes = std::string_view(text).substr(0, n);
                FileLines file;
                file.LoadBytes(bytes, twoThreadsFrom);
                ASSERT_EQ(Differs(file, bytes), "")
                    << testing::PrintToString(std::string(bytes)) << " from " << twoThreadsFrom;
            }
}

TEST(FileLines, SplitsRandomBytesAsTheTopicTable)
{
    std::mt19937 rng(5);
    const std::string alphabet = "\r\n\r\n=Ab";
    for (int round = 0; round < 300; ++round) {
        std::string bytes(rng() % 200, ' ');
        for (char &c : bytes)
            c = alphabet[rng() % alphabet.size()];
        FileLines file;
        file.LoadBytes(bytes, 0);
        ASSERT_EQ(Differs(file, bytes), "") << testing::PrintToString(bytes);
    }
}

// Read through an Env: a file of several megabytes (split by two threads),
// one whose size is unknown (its room grows as it is read), and a missing
// or failing file with the message of the topic table.
TEST(FileLines, LoadsThroughTheEnvAndFailsAsTheTopicTable)
{
    std::string big;
    for (int i = 0; big.size() < (size_t(5) << 20); ++i)
        big += "T" + std::to_string(i) + "=" + std::string(i % 300, 'x') + (i % 7 ? "\r\n" : "\n");
    MemEnv mem;
    mem.PutFile("/h/big.shp", big);
    {
        FileLines file;
        file.Load("/h/big.shp", mem);
        EXPECT_EQ(Differs(file, big), "");
    }
    {
        FaultEnv env(mem);
        env.FailNth(FaultEnv::Op::FileStat, 1); // no size known: read into growing room
        FileLines file;
        file.Load("/h/big.shp", env);
        EXPECT_EQ(Differs(file, big), "");
    }
    const auto message = [](Env &env, const std::string &path) {
        try {
            FileLines file;
            file.Load(path, env);
        } catch (const UserError &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(mem, "/h/none.shp"), "Datei /h/none.shp kann nicht geöffnet werden");
    FaultEnv failing(mem);
    failing.FailNth(FaultEnv::Op::Read, 2);
    EXPECT_EQ(message(failing, "/h/big.shp"), "Datei /h/big.shp kann nicht geöffnet werden");
}
