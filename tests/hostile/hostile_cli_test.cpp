// Hostile texts through varnesk-cli as a user runs it: as arguments, and ten megabytes as a
// CSV cell on standard input. No crash, the stop named where the reading rule puts it, the
// text kept, and the output still valid JSON.

#include "clirun.h"
#include "hostiletexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace varnesk {
namespace {

using test::runCli;

using hostile::HostileText;

nlohmann::json fieldsWithout(const std::string& json, const char* name) {
    nlohmann::json fields = nlohmann::json::parse(json)["fields"];
    fields.erase(name);
    return fields;
}

// PSR's design reads Vo in its first step, which writes n: an unreadable Vo stops it there
// and leaves every result at its old text; a readable one computes as its short form does.
// A text with a NUL byte cannot be an argument, so it goes in as a CSV cell.
TEST(HostileCli, EveryTextAsVo) {
    std::vector<HostileText> texts = hostile::shortHostileTexts();
    // An argument of 100 kB stays below the system's limit for one argument (128 kB).
    texts.push_back({"100 kB of digits", std::string(100'000, '7'), ReadStatus::outOfRange, {}, {}});
    texts.push_back(
        {"100 kB of digits and x", std::string(100'000, '7') + "x", ReadStatus::notANumber, {}, {}});
    for (const HostileText& h : texts) {
        SCOPED_TRACE(h.name);
        const bool asCell = h.text.find('\0') != std::string::npos;
        const auto vo = [asCell](const std::string& text) {
            return asCell ? runCli({"psr", "--batch", "--json", "design"}, "Vo\n" + text + "\n")
                          : runCli({"psr", "Vo=" + text, "design", "--json"});
        };
        const auto run = vo(h.text);
        ASSERT_TRUE(nlohmann::json::accept(run.out)) << run.err;
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_TRUE(json["fields"]["Vo"] == (h.shown.empty() ? h.text : h.shown));
        if (h.status == ReadStatus::ok) {
            const auto plain = vo(h.plain);
            EXPECT_EQ(run.status, plain.status) << run.err;
            EXPECT_EQ(fieldsWithout(run.out, "Vo"), fieldsWithout(plain.out, "Vo"));
            continue;
        }
        ASSERT_EQ(run.status, 3) << run.err;
        EXPECT_EQ(json["fields"]["n"], "0");
        ASSERT_EQ(json["stops"].size(), 1u);
        EXPECT_EQ(json["stops"][0]["action"], "design");
        EXPECT_EQ(json["stops"][0]["field"], "n");
        EXPECT_FALSE(run.err.empty());
    }
}

TEST(HostileCli, TableShowsControlCharactersAsEscapes) {
    const auto run = runCli({"psr", std::string("Vo=1\t2\n"), "design"});
    ASSERT_EQ(run.status, 3);
    EXPECT_EQ(run.out.find('\t'), std::string::npos);
    EXPECT_NE(run.out.find("1\\t2\\n"), std::string::npos);
}

// Ten megabytes in one CSV cell: read whole, kept whole, and a readable one computes as its
// short form does.
TEST(HostileCli, TenMegabyteCellInBatch) {
    const std::string digits(10'000'000, '3');
    const auto batch = [](const std::string& cell) {
        return runCli({"psr", "--batch", "--json", "design"}, "Vo\n" + cell + "\n");
    };

    for (const std::string& bad : {digits, digits + "x",
                                   std::string("1\0"
                                               "2",
                                               3)}) {
        const auto run = batch(bad);
        ASSERT_EQ(run.status, 3) << run.err;
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_TRUE(json["fields"]["Vo"] == bad);
        EXPECT_EQ(json["stops"][0]["field"], "n");
    }

    const auto longRun = batch(std::string(10'000'000, '0') + "12");
    const auto shortRun = batch("12");
    ASSERT_EQ(longRun.status, 0) << longRun.err;
    ASSERT_EQ(shortRun.status, 0) << shortRun.err;
    auto longJson = nlohmann::json::parse(longRun.out);
    auto shortJson = nlohmann::json::parse(shortRun.out);
    EXPECT_EQ(longJson["fields"]["Vo"].get<std::string>().size(), 10'000'002u);
    longJson["fields"].erase("Vo");
    shortJson["fields"].erase("Vo");
    EXPECT_EQ(longJson, shortJson);
}

// Files nested 50,000 levels deep, far under their size limits: each reader refuses them at
// their line before building anything (a parser, a destructor or a message recursing over them
// would overflow the stack).
TEST(HostileCli, DeeplyNestedFilesAreRefusedAtTheirLine) {
    const std::string dir = ::testing::TempDir();
    const std::string deep = std::string(50'000, '[') + std::string(50'000, ']');
    const auto write = [&dir](const std::string& name, const std::string& content) {
        std::ofstream(dir + name, std::ios::binary) << content;
        return dir + name;
    };
    const std::string wire = R"({"name": "a", "conductingDiameter": 0.0002, "outerDiameter": 0.00024})";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"psr", "--open", write("deep.varnesk", "{\"page\": \"psr\",\n\"fields\": " + deep + "}"), "design"},
         "deep.varnesk: at line 2, column 74: objects and lists nested more than 64 levels deep, far more "
         "than a "
         "design file holds"},
        {{"psr", "--catalogue", write("deep.jsonl", "{\"wire\": " + deep + "}\n"), "--wires"},
         "deep.jsonl: line 1, column 73: objects and lists nested more than 64 levels deep, far more than a "
         "table's line holds"},
        {{"psr", "--catalogue",
          write("deep.ndjson", wire + "\n" + R"({"name": "b", "coating": )" + deep + "}\n"), "--wires"},
         "deep.ndjson:2: objects and lists nested more than 64 levels deep, far more than a wire's line "
         "holds"},
        {{"ssr", "--open-mas", write("deep.json", "{\"inputs\": " + deep + "}"), "verify", "build"},
         "deep.json: line 1: objects and lists nested more than 64 levels deep, far more than a MAS document "
         "holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const auto run = runCli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "varnesk-cli: " + dir + c.message + "\n");
    }
}

} // namespace
} // namespace varnesk
