// Where the command line writes its files: a destination that is no regular file refused, a
// link written through, a private file kept private, --spice's names and the build it writes,
// a FILE option that would swallow the next option, and a build that lacks the verification.

#include "clirun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace varnesk::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> charger = {"ssr",   "Vo=5",   "Io=2", "Iocp=2.5",  "Vovp=6", "Vf=0.45",
                                          "ef=82", "Vor=90", "f=65", "Bmax=3000", "Krf=0.6"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CliDestination : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("varnesk-destination-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const char* name) const { return (dir_ / name).string(); }
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    fs::path dir_;
};

// Each file option refuses a destination that is no regular file, names it and what it is,
// and leaves it as it was.
TEST_F(CliDestination, EachFileOptionRefusesWhatIsNoRegularFile) {
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    const std::vector<std::string> build =
        with(charger, {"--core", "EPC25", "design", "choose", "verify", "build"});
    for (const char* option : {"--save", "--report", "--mas"})
        for (const auto& [name, kind] :
             {std::pair{"folder", "a folder"}, std::pair{"fifo", "a pipe (FIFO)"}}) {
            SCOPED_TRACE(std::string(option) + " " + name);
            const CliRun run = runCli(with(build, {option, at(name)}));
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("cannot write '" + at(name) + "': it is " + kind + ", not a regular file"),
                      std::string::npos)
                << run.err;
        }
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    EXPECT_EQ(entries(), 2u);
}

// A design saved over a private file stays private, and through a link the file it leads to
// is saved over and the link stays.
TEST_F(CliDestination, ASaveKeepsTheModeAndWritesThroughALink) {
    const std::vector<std::string> design = with(charger, {"design"});
    ASSERT_EQ(runCli(with(design, {"--save", at("private.varnesk")})).status, 0);
    fs::permissions(dir_ / "private.varnesk", fs::perms(0600));
    fs::create_symlink("private.varnesk", dir_ / "link.varnesk");
    ASSERT_EQ(runCli(with(charger, {"Vo=6", "design", "--save", at("link.varnesk")})).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.varnesk"));
    EXPECT_EQ(fs::status(dir_ / "private.varnesk").permissions(), fs::perms(0600));
    EXPECT_NE(fileText(dir_ / "private.varnesk").find("\"Vo\": \"6\""), std::string::npos);
    EXPECT_EQ(entries(), 2u);
}

#if VARNESK_WITH_SIMULATION
// --spice names each point's deck beside the file given, in its folder; a name with no file part
// or one that is no regular file is refused before anything runs.
TEST_F(CliDestination, SpiceNamesTheDecksInTheFolderGiven) {
    fs::create_directory(dir_ / "decks");
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    const std::vector<std::string> build =
        with(charger, {"--core", "EPC25", "design", "choose", "verify", "build"});
    const struct {
        std::string name;
        std::string said;
    } refused[] = {
        {at("decks") + "/", "' names no file: give one such as " + at("decks") + "/charger.cir"},
        {at("decks") + "/..", "' names no file"},
        {".", "' names no file: give one such as charger.cir (its decks: charger-low-line.cir"},
        {at("decks"),
         "' is a folder: the decks are named from a file's name beside them, so give one such as " +
             at("decks") + "/charger.cir"},
        {at("fifo"), "' is a pipe (FIFO): "},
    };
    for (const auto& r : refused)
        expectUsageError(with(build, {"--spice", r.name}), "--spice '" + r.name + r.said);
    EXPECT_TRUE(fs::is_empty(dir_ / "decks"));
    ASSERT_EQ(runCli(with(build, {"--spice", at("decks") + "/charger.v1.cir"})).status, 0);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "decks" / "charger.v1-low-line.cir"));
    EXPECT_TRUE(fs::is_regular_file(dir_ / "decks" / "charger.v1-high-line.cir"));
    EXPECT_EQ(entries(), 2u);
}
#endif

// A build whose windings do not fit its bobbin writes no MAS document, says why and fails as a
// build that stopped does; one that fits writes it.
TEST_F(CliDestination, MasOfABuildThatDoesNotFitIsRefused) {
    const CliRun small = runCli(with(
        charger, {"--core", "EPC 10", "design", "choose", "verify", "build", "--mas", at("small.json")}));
    EXPECT_EQ(small.status, 3);
    EXPECT_NE(
        small.err.find("varnesk-cli: the windings do not fit the bobbin of EPC 10 (breadth does not fit in "
                       "4.3 mm, height does not fit in 1.2 mm, "),
        std::string::npos)
        << small.err;
    EXPECT_NE(small.err.find("): no MAS document written to " + at("small.json")), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "small.json"));
    const CliRun fits = runCli(
        with(charger, {"--core", "EPC25", "design", "choose", "verify", "build", "--mas", at("fits.json")}));
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_TRUE(fs::exists(dir_ / "fits.json"));
}

// A FILE option followed by an option is refused naming both; the odd name goes joined to it.
TEST(CliFileOption, AValueThatIsTheNextOptionIsRefused) {
    const std::vector<std::string> build = {"ssr", "--core", "EPC25", "design", "choose", "verify", "build"};
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--mas", "--language=en"},
         "--mas takes a FILE, and '--language=en' after it is an option: give the "
         "file name after --mas, or --mas=--language=en for a file of that name"},
        {{"--spice", "--json"}, "--spice takes a FILE, and '--json' after it"},
        {{"--save", "--report", "r.html"}, "--save takes a FILE, and '--report' after it"},
        {{"--report", "--strict"}, "--report takes a FILE, and '--strict' after it"},
        {{"--open", "--x.varnesk"}, "--open takes a FILE, and '--x.varnesk' after it"},
        {{"--catalogue", "cores.csv", "--catalogue", "--json"},
         "--catalogue takes a FILE, and '--json' after it"},
    };
    for (const auto& [options, said] : cases)
        expectUsageError(with(build, options), said);
    expectUsageError({"ssr", "--open-mas", "--json", "verify", "build"},
                     "--open-mas takes a FILE, and '--json' after it");
    // Joined, a name that begins with "--" is a file name like any other.
    const std::string odd = "--no-such-catalogue.csv";
    const CliRun joined = runCli({"ssr", "--catalogue=" + odd, "design"});
    EXPECT_EQ(joined.status, 2);
    EXPECT_NE(joined.err.find(odd + ": cannot be read"), std::string::npos) << joined.err;
}

// A build on a page whose verification has not run says which results it lacks and which item
// computes them, on both pages; with verify the same build runs.
TEST_F(CliDestination, ABuildWithoutVerifySaysWhatItNeeds) {
    const struct {
        std::vector<std::string> page;
        std::string lacks;
    } cases[] = {
        {charger, "the build reads zIpeak, zDmax, zBmax and zLg, results of verify"},
        {{"psr"}, "the build reads zIpeak, zf, zIo, zBm and zLg, results of verify"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page[0]);
        const std::string mas = at("built.json");
        ASSERT_EQ(
            runCli(with(c.page, {"--core", "ETD29", "design", "choose", "verify", "build", "--mas", mas}))
                .status,
            0);
        for (const std::vector<std::string>& items :
             {std::vector<std::string>{"--open-mas", mas, "build"},
              std::vector<std::string>{"--core", "ETD29", "design", "choose", "build"}}) {
            const CliRun lacking = runCli(with(c.page, with(items, {"--json"})));
            EXPECT_EQ(lacking.status, 3);
            EXPECT_EQ(lacking.err, "varnesk-cli: build stopped at zIpeak: " + c.lacks +
                                       ", and the design has no value for them: give verify before build\n");
            EXPECT_TRUE(nlohmann::ordered_json::parse(lacking.out)["build"].is_null());
        }
        const CliRun verified = runCli(with(c.page, {"--open-mas", mas, "verify", "build"}));
        EXPECT_EQ(verified.status, 0) << verified.err;
    }
}

} // namespace
} // namespace varnesk::test
