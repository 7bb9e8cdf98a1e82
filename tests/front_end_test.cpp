// The front ends that print what the tables hold: the demonstration's
// transcript of every sample, kept whole, and the fuzz campaign's ends:
// the programs it fuzzes, their seeds, and the verdicts of its replay, on
// programs that keep the contract of a reader and on stand-ins that break
// it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cases.hpp"
#include "named_rows.hpp"
#include "process.hpp"
#include "visible_text.hpp"

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The demonstration prints each program's sample as at a terminal: its
// name, the command, the prompt with the input typed after it, the answer.
TEST(Demo, PrintsEverySampleAsTheKeptTranscript)
{
    RunOptions options;
    options.timeout = std::chrono::minutes(1);
    RunResult run = run_command({DEMO_PATH}, "", options);
    ASSERT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.err;
    std::string kept = read_file(std::string(FIXTURES_DIR) + "/demo_output.txt");
    EXPECT_EQ(run.out, kept) << describe_difference(kept, run.out);
}

struct Replay : rows::Named {
    std::string bin_dir;  // the folder of the programs: this build's, or stand-ins
    std::string program;
    std::vector<std::string> inputs;
    int status;                      // the replay's exit status
    std::vector<std::string> shows;  // parts of what it prints
};

const std::string stand_ins = FIXTURES_DIR;

// clang-format off
const Replay replays[] = {
    {{"contract_kept"}, SUITE_BIN_DIR, "prime_by_trial", {"97\n", "", "sedam\n", "\x01\xff"}, 0,
     {"prime_by_trial: 4 inputs replayed, 0 still running after 1 s (a long loop), 0 broke the "
      "contract\n"}},
    {{"long_loop_counted_not_failed"}, SUITE_BIN_DIR, "prime_by_divisors", {"2147483647\n", "7\n"},
     0, {"2 inputs replayed, 1 still running after 1 s (a long loop), 0 broke the contract\n"}},
    {{"error_output_on_success_breaks_it"}, stand_ins + "/breaks_the_contract", "prime_by_trial",
     {"97\n"}, 1,
     {"BROKEN ", ": status 0, but something went to standard error\n  input: 97↵\n",
      "\n  standard output: ·Upisi·broj·n:··Broj·97·je·prost↵\n\n  standard error: debug↵\n",
      "1 inputs replayed, 0 still running after 1 s (a long loop), 1 broke the contract\n"}},
    {{"crash_breaks_it"}, stand_ins + "/crashes", "prime_by_trial", {"97\n"}, 1,
     {"BROKEN ", ": killed by signal 11 (segmentation fault", "1 broke the contract\n"}},
};
// clang-format on

class FuzzReplay : public testing::TestWithParam<Replay> {};

TEST_P(FuzzReplay, GivesTheVerdict)
{
    const Replay& row = GetParam();
    std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("replay_" + row.name);
    std::filesystem::create_directories(folder);
    std::vector<std::string> argv = {FUZZ_CORPUS_PATH, "replay", row.program};
    for (std::size_t i = 0; i < row.inputs.size(); i++) {
        std::string file = (folder / ("input_" + std::to_string(i))).string();
        std::ofstream(file, std::ios::binary) << row.inputs[i];
        argv.push_back(file);
    }
    RunOptions options;
    options.timeout = std::chrono::minutes(1);
    options.environment = {"SUITE_BIN_DIR=" + row.bin_dir};
    RunResult run = run_command(argv, "", options);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(run.exited()) << describe_end(run);
    EXPECT_EQ(run.status, row.status) << run.out << run.err;
    for (const std::string& part : row.shows)
        EXPECT_NE(run.out.find(part), std::string::npos) << "missing: " << part << "\nin:\n"
                                                         << run.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, FuzzReplay, testing::ValuesIn(replays), rows::name_of<Replay>);

// The campaign's first end: the programs it fuzzes, and their seeds.
struct Reader : rows::Named {
    std::string program;
    bool listed;  // by fuzz_corpus readers
};

const Reader readers[] = {
    {{"reads_a_number"}, "prime_by_trial", true},
    {{"reads_two_numbers"}, "common_measure", true},
    {{"reads_nothing"}, "greeting", false},
};

class FuzzReaders : public testing::TestWithParam<Reader> {};

TEST_P(FuzzReaders, ListsTheProgramsThatRead)
{
    const Reader& row = GetParam();
    RunResult run = run_command({FUZZ_CORPUS_PATH, "readers"}, "");
    ASSERT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.err;
    bool listed = ("\n" + run.out).find("\n" + row.program + "\n") != std::string::npos;
    EXPECT_EQ(listed, row.listed) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Programs, FuzzReaders, testing::ValuesIn(readers), rows::name_of<Reader>);

// A seed a case, named as the case, holding its input: the empty input too.
TEST(FuzzSeeds, HoldTheInputOfEveryCase)
{
    std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "seeds";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    RunResult run = run_command({FUZZ_CORPUS_PATH, "seeds", "common_measure", folder.string()}, "");
    ASSERT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.err;
    for (const Case& c : table_of("common_measure")->cases)
        EXPECT_EQ(read_file((folder / c.name).string()), c.input) << c.name;
    std::filesystem::remove_all(folder);
}

}  // namespace
