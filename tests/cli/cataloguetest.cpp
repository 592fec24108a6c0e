// --catalogue: a user's data table on top of the installed ones, or a usage error that names
// the file, line and column.

#include "clirun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace varnesk::test {
namespace {

namespace fs = std::filesystem;

// Runs the built command line on small data tables written to a temporary folder and compares its
// exit status, standard output and standard error with exact expectations. The fixture makes a
// fresh folder before each of its tests and removes it afterwards, so a test calls write() first
// and passes the returned path to runCli(). Accepted tables are judged against a run without them,
// refused ones by status 2 and the message.
class CatalogueOption : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "varnesk-catalogue-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so the pattern must be a writable string
        // and holds the real folder name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is returned and a child process opens it.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return (folder_ / name).string();
    }

  private:
    fs::path folder_;
};

const std::string wires =
    "# My wires.\nwire,insulation,d [mm],od [mm],basis\n0.55 mm,grade1,0.55,0.6,my sheet\n";

TEST_F(CatalogueOption, GoodFilesAreTakenAndChangeNoOutput) {
    const CliRun plain = runCli({"psr", "design", "choose", "verify"});
    const CliRun with =
        runCli({"psr", "--catalogue", write("a.csv", wires), "design", "choose", "--catalogue",
                write("b.jsonl", "{\"wire\": \"x\", \"insulation\": \"g\", \"d [mm]\": 1, "
                                 "\"od [mm]\": 1.1, \"basis\": \"b\"}\n"),
                "verify"});
    EXPECT_EQ(with.status, 0) << with.err;
    // Compared with a live run rather than stored text, so the test holds when the installed
    // tables change.
    EXPECT_EQ(with.out, plain.out);
    EXPECT_EQ(with.err, "");
}

TEST_F(CatalogueOption, ABadFileIsAUsageErrorNamingTheLineAndColumn) {
    // The quotes keep 0,6 together as one cell, the third; unquoted, the comma would split it and
    // shift the later columns.
    const std::string bad = write("bad.csv", wires + "0.6 mm,grade1,\"0,6\",0.65,IEC\n");
    const CliRun run = runCli({"psr", "--catalogue", write("good.csv", wires), "--catalogue", bad, "design"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "varnesk-cli: " + bad + ": line 4, column 3 \"d [mm]\": '0,6' is not a number\n");

    const CliRun missing = runCli({"ssr", "--catalogue", "/nonexistent/cores.csv", "design"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "varnesk-cli: /nonexistent/cores.csv: cannot be read: No such file or directory\n");

    // Only a regular file is read: a pipe or a device would hang the program or fill its memory.
    const std::string fifo = write("fifo.csv", "");
    // mkfifo fails on a path that exists, so the regular file that write() just made has to go
    // first.
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        const CliRun run = runCli({"ssr", "--catalogue", path, "design"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "varnesk-cli: " + path + ": not a regular file\n");
    }
}

// A catalogue is listed the same with a page or without one; everything else needs the page.
TEST_F(CatalogueOption, ListsNeedNoPage) {
    const std::string mine = write("mine.csv", wires);
    const std::vector<std::string> lists[] = {
        {"--cores"},
        {"--cores", "--json"},
        {"--wires"},
        {"--wires", "--json"},
        {"--materials"},
        {"--materials", "--json"},
        {"--catalogue", mine, "--wires"},
        {"--cores", "--wires"}, // the same usage error too
    };
    for (const std::vector<std::string>& args : lists) {
        SCOPED_TRACE(::testing::PrintToString(args));
        std::vector<std::string> withPage{"ssr"};
        withPage.insert(withPage.end(), args.begin(), args.end());
        const CliRun with = runCli(withPage);
        const CliRun without = runCli(args);
        // Compared with the paged run, not with 0, because the list holds a pair that is a usage
        // error.
        EXPECT_EQ(without.status, with.status) << without.err;
        EXPECT_EQ(without.out, with.out);
        EXPECT_EQ(without.err, with.err);
    }
    // The comparisons above would also pass if both runs dropped the user's row, so its presence
    // is checked here.
    EXPECT_NE(runCli({"--catalogue", mine, "--wires"}).out.find("\n0.55 mm "), std::string::npos);

    // The first element spells out its type because the bare brace lists after it have none to
    // deduce from.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--fields"}, {"--json"}, {"--cores", "--open", mine}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "varnesk-cli: PAGE is required\nTry 'varnesk-cli --help' for more information.\n");
    }
}

TEST(CatalogueHelp, ListsTheOptionAndHowAFileIsAdded) {
    const CliRun help = runCli({"--help"});
    EXPECT_NE(help.out.find("--catalogue FILE"), std::string::npos);
    // The match spans a line break and its indent, so rewrapping this help text fails the test.
    EXPECT_NE(help.out.find("a row whose key equals an installed key\n  replaces that row"),
              std::string::npos);
}

} // namespace
} // namespace varnesk::test
