// A design file keeps the build's insulation settings: they read back as saved, a file without
// them opens with the defaults, and each fault of them is refused naming the key.

#include "design/designfile.h"

#include <gtest/gtest.h>

namespace varnesk::testing {
namespace {

// The tests search and edit this text literally, so they depend on the writer's exact quoting,
// spacing and line breaks.
std::string sessionFile(const InsulationSettings& standard) {
    DesignSession session(psrPage(), DecimalSymbol());
    session.buildChoice().settings.insulationStandard = standard;
    return designFileText(session);
}

// Altitude and rated mains are compared exactly, so a save that rounds them fails. A field added
// to the settings must be added here too, or its loss goes unnoticed.
bool same(const InsulationSettings& a, const InsulationSettings& b) {
    return a.grade == b.grade && a.overvoltageCategory == b.overvoltageCategory &&
           a.pollutionDegree == b.pollutionDegree && a.materialGroup == b.materialGroup &&
           a.altitude == b.altitude && a.ratedMains == b.ratedMains;
}

TEST(DesignFileInsulation, ReadsBackAsSavedAndOldFilesTakeTheDefaults) {
    // The altitude has a fraction, so the decimal sign is exercised as well; pollution degree
    // stays at 2 because reading refuses 3.
    const InsulationSettings saved{
        InsulationGrade::basic, OvervoltageCategory::III, 2, MaterialGroup::I, 2500.5, 120};
    const std::string content = sessionFile(saved);
    EXPECT_NE(content.find(R"("insulationStandard": {
      "insulationGrade": "basic",)"),
              std::string::npos)
        << content;
    EXPECT_TRUE(same(parseDesign(content).build.settings.insulationStandard, saved));

    std::string old = sessionFile({});
    // The match starts at the comma before the key, so that the cut leaves no stray comma and the
    // rest still parses.
    const std::size_t at = old.find(",\n    \"insulationStandard\"");
    ASSERT_NE(at, std::string::npos) << old;
    // The cut runs through the first closing brace after the key, which is the section's own only
    // while the section holds no nested object.
    old.erase(at, old.find('}', at) + 1 - at);
    EXPECT_TRUE(same(parseDesign(old).build.settings.insulationStandard, InsulationSettings{})) << old;
}

TEST(DesignFileInsulation, RefusesEachFaultNamingTheKey) {
    InsulationSettings ovc4;
    ovc4.overvoltageCategory = OvervoltageCategory::IV;
    // Each case makes one edit to a saved file. Turning "2000" in quotes into bare 2000 keeps the
    // value but makes it a JSON number, which is refused.
    const struct {
        InsulationSettings saved;
        const char* from;
        const char* to;
        std::string fault; // how the refusal starts; empty: the file opens
    } cases[] = {
        {{},
         "\"insulationGrade\"",
         "\"grade\"",
         "\"buildRequest\": \"insulationStandard\" names 'grade', which is no insulation setting"},
        {{}, "\"2000\"", "2000", "\"buildRequest\": \"insulationStandard\": altitude is not a text"},
        {{},
         "\"pollutionDegree\": \"2\"",
         "\"pollutionDegree\": \"3\"",
         "\"buildRequest\": \"insulationStandard\": pollutionDegree '3': pollution degree 3 is not held yet"},
        // Numbers are read with the file's '.'.
        {{}, "\"2000\"", "\"2000,5\"", "\"buildRequest\": \"insulationStandard\": altitude '2000,5': "},
        // Overvoltage category IV is judged up to 300 V only.
        {ovc4, "\"240\"", "\"300\"", ""},
        {ovc4, "\"240\"", "\"400\"",
         "\"buildRequest\": \"insulationStandard\": overvoltage category IV at 400 V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::string content = sessionFile(c.saved);
        // Only the first match is replaced. If the text is absent, replace throws
        // std::out_of_range outside the try, so a stale case cannot pass on an unedited file.
        content.replace(content.find(c.from), std::string_view(c.from).size(), c.to);
        try {
            parseDesign(content);
            EXPECT_EQ(c.fault, "");
        } catch (const DesignFileError& e) {
            // Every string starts with the empty one, so without this line a refusal of a file
            // that should open would pass the prefix check below.
            EXPECT_NE(c.fault, "");
            EXPECT_TRUE(std::string(e.what()).starts_with(c.fault)) << e.what();
        }
    }
}

} // namespace
} // namespace varnesk::testing
