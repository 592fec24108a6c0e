// A build exported as a MAS document and opened again, and the documents refused.

#include "clirun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace varnesk::test {
namespace {

// Reads in binary so that two documents can be compared byte for byte. A file that cannot be
// opened gives an empty string, not a failure here.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes `a` by value and returns the copy, so the lists of a test case stay unchanged and calls
// can be nested.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The page's inputs go out with the design; the document brings back its turns, inductance, core,
// material and wires, and the same build follows.
TEST(CliMas, ExportOpensAgainToTheSameBuild) {
    // `inputs` goes to both runs, `exportRun` to the first only: the core and the design steps
    // must come back from the document.
    const struct {
        std::vector<std::string> inputs;
        std::vector<std::string> exportRun;
    } cases[] = {
        {{"ssr", "Vo=5", "Io=2", "Iocp=2.5", "Vovp=6", "Vf=0.45", "ef=82", "Vor=90", "f=65", "Bmax=3000",
          "Krf=0.6"},
         {"--core", "auto", "design", "choose", "verify", "build"}},
        {{"psr", "--insulation", "tiw", "--material", "PC40"},
         {"--core", "ETD29", "design", "verify", "build"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs[0]);
        // Named after the page, out-ssr.json and out-psr.json, so the cases do not overwrite each
        // other and the psr document can be read again after the loop.
        const std::string file = ::testing::TempDir() + "out-" + c.inputs[0] + ".json";
        const CliRun out = runCli(joined(joined(c.inputs, c.exportRun), {"--mas", file, "--json"}));
        ASSERT_EQ(out.status, 0) << out.err;
        const std::string document = fileText(file);
        const auto doc = nlohmann::ordered_json::parse(document);
        EXPECT_EQ(doc["masVersion"], "1.0.0");
        // Neither --core nor the item design is given here. The second export goes to a file of
        // its own, leaving the first for comparison.
        const CliRun back =
            runCli(joined(c.inputs, {"--open-mas", file, "verify", "build", "--mas", file + "2", "--json"}));
        ASSERT_EQ(back.status, 0) << back.err;
        // Only the build is compared, since the two runs press different items and the rest of
        // their JSON may differ.
        EXPECT_EQ(nlohmann::ordered_json::parse(back.out)["build"],
                  nlohmann::ordered_json::parse(out.out)["build"]);
        // Stricter than the comparison of builds: exporting what was opened must give the same
        // bytes, so nothing is lost or reformatted on the way.
        EXPECT_EQ(fileText(file + "2"), document);
    }
    // The ETD core goes out by its MAS name and comes back to the catalogue's.
    const auto etd = nlohmann::ordered_json::parse(fileText(::testing::TempDir() + "out-psr.json"));
    // The run was given ETD29, and the document holds the full name with its three dimensions.
    EXPECT_EQ(etd["magnetic"]["core"]["functionalDescription"]["shape"], "ETD 29/16/10");
    EXPECT_EQ(etd["magnetic"]["core"]["functionalDescription"]["material"], "PC40");
    EXPECT_EQ(etd["magnetic"]["coil"]["functionalDescription"][1]["wire"].get<std::string>().substr(0, 3),
              "TIW");
}

TEST(CliMas, RefusedDocumentsAndOptions) {
    const std::string file = ::testing::TempDir() + "refused.json";
    // Starts from a document the program wrote itself, so the shape replaced below is its only
    // fault and the refusal can be about nothing else.
    ASSERT_EQ(runCli({"ssr", "--core", "EPC 25", "design", "verify", "build", "--mas", file}).status, 0);
    auto doc = nlohmann::ordered_json::parse(fileText(file));
    doc["magnetic"]["core"]["functionalDescription"]["shape"] = "PQ 99/99";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the program opens it.
    std::ofstream(file) << doc.dump();
    expectUsageError(
        {"ssr", "--open-mas", file, "verify", "build"},
        "refused.json: magnetic.core.functionalDescription.shape: no core 'PQ 99/99' in the core "
        "catalogue");
    // The file still names the unknown core, yet the sentence expected is the one about the
    // options.
    expectUsageError({"ssr", "--open-mas", file, "--core", "EPC 25", "verify", "build"},
                     "--open-mas FILE gives the core: give no --core");
    // The items stop at verify, so there is no built transformer to write.
    expectUsageError({"ssr", "--core", "EPC 25", "design", "verify", "--mas", file},
                     "--mas FILE writes the built transformer: give a file name and the item build");
    expectUsageError({"ssr", "--batch", "--core", "EPC 25", "--mas", file},
                     "--mas and --open-mas go with a single build, not with --fields, --batch or --sweep");
    expectUsageError({"ssr", "--open-mas", ::testing::TempDir() + "none.json", "verify"},
                     "cannot read --open-mas");

    // Only a regular file is read: a pipe or a device would hang the program or fill its memory.
    const std::string fifo = ::testing::TempDir() + "mas-fifo-" + std::to_string(::getpid());
    // The process id keeps runs side by side apart, as mkfifo fails on a name that exists. Nothing
    // ever writes to this pipe, so a program that opened it for plain reading would wait forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> notFiles[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {"/", "a folder, not a MAS document"},
    };
    // A folder is told apart from other things that are not files, so "/" has a sentence of its
    // own.
    for (const auto& [path, fault] : notFiles)
        expectUsageError({"ssr", "--open-mas", path, "verify", "build"}, "--open-mas " + path + ": " + fault);
    ::unlink(fifo.c_str());
}

} // namespace
} // namespace varnesk::test
