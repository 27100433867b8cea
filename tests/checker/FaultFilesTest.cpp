// One small help file per fault class in cases/, the diagnostics shptool
// check must print for it beside it in a file of the same name ending in
// .expected ("LINE:COLUMN: severity: message [code]", without the path).
#include "../tools/CommandRun.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string kCases = SHP_SOURCE_DIR "/tests/checker/cases/";

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> CaseNames()
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(kCases))
        if (entry.path().extension() == ".shp")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FaultFile : public ::testing::TestWithParam<std::string>
{
};

TEST_P(FaultFile, PrintsTheExpectedDiagnostics)
{
    const std::string path = kCases + GetParam() + ".shp";
    std::string expected;
    std::istringstream lines(ReadFile(kCases + GetParam() + ".expected"));
    bool anyError = false;
    for (std::string line; std::getline(lines, line);) {
        expected += path + ":" + line + "\n";
        anyError = anyError || line.find(": error: ") != std::string::npos;
    }
    const CommandRun run = RunCheck({ path });
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, anyError ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Checker, FaultFile, ::testing::ValuesIn(CaseNames()),
    [](const auto &info) { return info.param; });

} // namespace
