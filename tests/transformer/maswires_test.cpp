// Reading wire files of the magnetics agnostic structure as a user's wire catalogue.

#include "catalogue/maswires.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace varnesk {
namespace {

// These tests check how a text with one JSON object a line becomes a list of wires, and what is
// reported when it does not. looksLikeMasWires judges whether a text is such a file at all, and
// readMasWires turns it into sizes plus a tally of skipped kinds. The longer inputs are read from
// the test data directory, while the faulty and boundary lines are built in place. Lengths go in
// as metres and are expected back in millimetres.
std::string fixture(const char* name) {
    // Binary mode stops a platform from translating line endings, so the reader gets the bytes as
    // stored.
    std::ifstream in(std::string(VARNESK_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MasWires, ReadsRoundWiresInMillimetresAndSkipsOthers) {
    const std::string text = fixture("mas-wires.ndjson");
    ASSERT_TRUE(looksLikeMasWires(text));
    const MasWires read = readMasWires(text, "mas-wires.ndjson");
    EXPECT_EQ(read.skipped, 2u); // litz and foil
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(read.wires.size(), 3u);
    const WireSize& g1 = read.wires[0];
    EXPECT_EQ(g1.name, "Round 0.20 - Grade 1");
    EXPECT_EQ(g1.insulation, "grade1");
    EXPECT_DOUBLE_EQ(g1.bare, 0.2);
    EXPECT_DOUBLE_EQ(g1.overall, 0.226); // the maximum where no nominal is given
    EXPECT_EQ(read.wires[1].insulation, "grade2");
    EXPECT_DOUBLE_EQ(read.wires[1].bare, 0.2); // a plain number
    EXPECT_EQ(read.wires[2].insulation, "tiw");
    EXPECT_DOUBLE_EQ(read.wires[2].overall, 0.6);
    // The file name given to the reader must turn up in each wire's stated origin; the first wire
    // stands for the rest.
    EXPECT_NE(g1.basis.find("mas-wires.ndjson"), std::string::npos);
}

TEST(MasWires, BadLineNamesFileLineAndKey) {
    const std::string good =
        R"({"name": "a", "type": "round", "conductingDiameter": 0.0002, "outerDiameter": 0.00024})"
        "\n";
    struct Case {
        std::string line;
        std::string message;
    };
    const Case cases[] = {
        {"{\"name\": \"b\", \"type\": \"round\"", "w.ndjson:2: not a JSON object"},
        {"[1, 2]", "w.ndjson:2: not a JSON object"},
        {"\n \t\r\n[1, 2]", "w.ndjson:4: not a JSON object"}, // blank lines count
        {R"({"type": "round", "conductingDiameter": 0.0002, "outerDiameter": 0.00024})",
         "w.ndjson:2: name: missing or not a text"},
        {R"({"name": "b", "conductingDiameter": 0.0002})", "w.ndjson:2: outerDiameter: missing"},
        {R"({"name": "b", "conductingDiameter": "0.2 mm", "outerDiameter": 0.00024})",
         "w.ndjson:2: conductingDiameter: not a number of metres"},
        // Millimetres where metres belong.
        {R"({"name": "b", "conductingDiameter": 0.2, "outerDiameter": 0.24})",
         "w.ndjson:2: conductingDiameter: not a diameter of a winding wire in metres (above 0, at most 0.1)"},
        {R"({"name": "b", "conductingDiameter": {"tolerance": 1}, "outerDiameter": 0.00024})",
         "w.ndjson:2: conductingDiameter: gives no nominal, maximum or minimum"},
        {R"({"name": "b", "conductingDiameter": 0.0003, "outerDiameter": 0.00024})",
         "w.ndjson:2: outerDiameter: smaller than the conducting diameter"},
        {R"({"name": "a", "conductingDiameter": 0.0002, "outerDiameter": 0.00024})",
         "w.ndjson:2: name: 'a' twice from the same maker, on lines 1 and 2"},
        {R"({"name": "b", "conductingDiameter": 0.0002, "outerDiameter": 0.00024, "coating": {"type": 2}})",
         "w.ndjson:2: coating.type: not a text"},
        {R"({"name": "b", "conductingDiameter": 0.0002, "outerDiameter": 0.00024, "coating": {"type": ""}})",
         "w.ndjson:2: coating.type: not a text"},
        // Above 0, but no diameter at the nanometre the catalogue keeps.
        {R"({"name": "b", "conductingDiameter": 2e-40, "outerDiameter": 0.00024})",
         "w.ndjson:2: conductingDiameter: 2e-40 m is below half a nanometre, the step a diameter is kept in"},
        {R"({"name": "b", "conductingDiameter": 0.0002, "outerDiameter": 0.00024, "coating": )" +
             std::string(64, '[') + std::string(64, ']') + "}",
         "w.ndjson:2: objects and lists nested more than 64 levels deep, far more than a wire's line holds"},
        // A name is quoted short, its control characters shown.
        {R"({"name": "a\u001b[2J)" + std::string(60, 'x') +
             R"(", "conductingDiameter": 0.0002, "outerDiameter": 0.00024})" + "\n" +
             R"({"name": "a\u001b[2J)" + std::string(60, 'x') +
             R"(", "conductingDiameter": 0.0002, "outerDiameter": 0.00024})",
         "w.ndjson:3: name: 'a\\x1b[2Jxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…' twice from the same maker, on "
         "lines 2 "
         "and 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            (void)readMasWires(good + c.line + "\n", "w.ndjson");
            // Reached only if the reader accepts the bad line; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "read";
        } catch (const WireFileError& e) {
            // The whole message is compared, as text, because the expected side is a std::string.
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // A file whose only entry is of a skipped kind is an error, not an empty list.
    EXPECT_THROW((void)readMasWires("\n{\"name\": \"x\", \"type\": \"litz\"}\n", "w.ndjson"), WireFileError);
    EXPECT_FALSE(looksLikeMasWires(R"({"wire": "0.25 mm grade 2", "d [mm]": 0.25})"));
}

// Two makers publish wires of one name; each maker's names, and the kinds of wire skipped.
TEST(MasWires, KeepsANameOfTwoMakersAndCountsSkippedKinds) {
    const MasWires read = readMasWires(fixture("mas-makers.ndjson"), "mas-makers.ndjson");
    ASSERT_EQ(read.wires.size(), 4u);
    EXPECT_EQ(read.wires[0].name, "Round 24.5 - Single Build");
    // The second maker's wire gets the maker added to its name, while the first keeps the plain
    // one, so the two stay distinct.
    EXPECT_EQ(read.wires[1].name, "Round 24.5 - Single Build (Elektrisola)");
    // Each keeps its own diameters, rounded to the nanometre (0.000511 m × 1000 is 0.51099999…).
    EXPECT_EQ(read.wires[0].bare, 0.511);
    EXPECT_EQ(read.wires[1].bare, 0.508);
    EXPECT_EQ(read.wires[2].insulation, "fiw6");
    EXPECT_EQ(read.wires[3].insulation, "tiw");
    EXPECT_EQ(read.skipped, 4u);
    // The kinds add up to the total above: 2 + 1 + 1 = 4.
    EXPECT_EQ(skippedText(read.skippedKinds), "2 litz, 1 rectangular, 1 foil");
    EXPECT_EQ(skippedText({{"li\x1btz", 1}}), "1 li\\x1btz"); // a type from the file, shown escaped
    // A file that opens with litz, which has no conducting diameter, is a wire file all the same.
    EXPECT_TRUE(looksLikeMasWires(R"({"name": "Litz 30x0.1", "type": "litz", "numberConductors": 30})"));
    // A "type" key alone does not make a text a wire file.
    EXPECT_FALSE(looksLikeMasWires(R"({"core": "E 99", "type": "toroid"})"));
}

// Only three layers or more make a triple-insulated wire; two are an insulated one.
TEST(MasWires, InsulatedWireIsTripleInsulatedFromThreeLayersOn) {
    // Splices the layer count in as a bare JSON number and leaves the rest of the line fixed, so
    // only the count can change the class. at(0) throws if no wire was read.
    const auto classOf = [](const char* layers) {
        return readMasWires(std::string(R"({"name": "w", "conductingDiameter": 0.0002, "outerDiameter": )"
                                        R"(0.0004, "coating": {"type": "insulated", "numberLayers": )") +
                                layers + "}}\n",
                            "w.ndjson")
            .wires.at(0)
            .insulation;
    };
    EXPECT_EQ(classOf("2"), "insulated");
    EXPECT_EQ(classOf("3"), "tiw");
    EXPECT_EQ(classOf("4"), "tiw");
}

TEST(MasWires, ANameTwiceFromOneMakerNamesBothLines) {
    const std::string nearson = R"({"name": "R 1", "conductingDiameter": 0.0002, "outerDiameter": 0.00024, )"
                                R"("manufacturerInfo": {"name": "Nearson"}})";
    // Differs from the line above only in its maker, so the maker alone decides whether the names
    // clash.
    const std::string other = R"({"name": "R 1", "conductingDiameter": 0.0002, "outerDiameter": 0.00024, )"
                              R"("manufacturerInfo": {"name": "Elektrisola"}})";
    try {
        (void)readMasWires(nearson + "\n" + other + "\n\n" + other + "\n", "w.ndjson");
        ADD_FAILURE() << "read";
    } catch (const WireFileError& e) {
        // Both sides are C strings, so EXPECT_EQ would compare pointers instead of characters.
        EXPECT_STREQ(e.what(), "w.ndjson:4: name: 'R 1' twice from the same maker, on lines 2 and 4");
    }
}

} // namespace
} // namespace varnesk
