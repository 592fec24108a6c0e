// The build as a MAS document: every field against the sheet's numbers, and read back.

#include "buildfixture.h"
#include "transformer/masdocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace varnesk {
namespace {

using namespace buildfixture;
using nlohmann::ordered_json;

// The sheet behind the document tests here: 40 primary turns under default settings. The fixture's
// other two windings have 4 and 6 turns, and the expected ratios and the turns read back rest on
// these numbers.
BuildSheet chargerSheet() {
    return buildCharger("40", {});
}

// Root of the mean square, with equal weight for each sample. That holds only for samples evenly
// spaced over whole periods: 3 and 4 give √(25 / 2) ≈ 3.54.
double rmsOf(const ordered_json& data) {
    double sum = 0;
    for (const auto& v : data)
        sum += v.get<double>() * v.get<double>();
    // An empty array gives 0 / 0, a NaN, which fails EXPECT_NEAR and so cannot pass unnoticed.
    return std::sqrt(sum / static_cast<double>(data.size()));
}

// ordered_json keeps insertion order, so comparing this list checks the order of the fields as
// well, and fails on a field too many as on one missing.
std::vector<std::string> keys(const ordered_json& object) {
    std::vector<std::string> out;
    for (const auto& [key, value] : object.items())
        out.push_back(key);
    return out;
}

TEST(MasDocument, HoldsTheBuildsNumbersInMasFields) {
    const BuildSheet sheet = chargerSheet();
    ASSERT_TRUE(sheet.complete);
    // The loops below index both points and the fixed array positions, so a wrong count has to end
    // the test here.
    ASSERT_EQ(sheet.operatingPoints.size(), 2u);
    const ordered_json doc = masDocument(sheet, {}, dot);
    using Keys = std::vector<std::string>;
    EXPECT_EQ(keys(doc), (Keys{"masVersion", "masConformance", "inputs", "magnetic", "outputs"}));
    EXPECT_EQ(doc["masVersion"], "1.0.0");
    EXPECT_EQ(doc["masConformance"], "B");

    const ordered_json& requirements = doc["inputs"]["designRequirements"];
    // In henries, 0.002 being 2 mH, and compared without tolerance.
    EXPECT_EQ(requirements["magnetizingInductance"]["nominal"].get<double>(), 0.002);
    // Primary turns over each other winding's: 40 / 4 = 10 and 40 / 6 = 6.666666666666667. The
    // primary has no entry of its own, and any further key beside "nominal" would fail the
    // comparison.
    EXPECT_EQ(requirements["turnsRatios"],
              ordered_json::parse(R"([{"nominal": 10.0}, {"nominal": 6.666666666666667}])"));
    EXPECT_EQ(requirements["topology"], "flybackConverter");

    const ordered_json& points = doc["inputs"]["operatingPoints"];
    ASSERT_EQ(points.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const OperatingPoint& p = sheet.operatingPoints[i];
        SCOPED_TRACE(std::string(p.name));
        EXPECT_EQ(points[i]["name"], std::string(p.name));
        EXPECT_EQ(points[i]["conditions"]["ambientTemperature"].get<double>(), 40.0);
        const ordered_json& excitations = points[i]["excitationsPerWinding"];
        ASSERT_EQ(excitations.size(), 3u);
        // In winding order. The first two are the point's own, while the third is one figure held
        // by the winding and expected at both points.
        const double rms[3] = {p.Iprms, p.Isrms, sheet.windings[2].rms};
        for (std::size_t k = 0; k < 3; ++k) {
            const ordered_json& e = excitations[k];
            EXPECT_EQ(keys(e), (Keys{"name", "frequency", "current", "voltage"}));
            EXPECT_EQ(e["frequency"].get<double>(), p.frequency);
            for (const char* wave : {"current", "voltage"}) {
                // Without times a reader has to take the samples as evenly spaced over the one
                // period, which is also what rmsOf assumes.
                EXPECT_EQ(keys(e[wave]["waveform"]), (Keys{"data", "numberPeriods"})) << "no time array";
                EXPECT_EQ(e[wave]["waveform"]["data"].size(), 256u);
                EXPECT_EQ(e[wave]["waveform"]["numberPeriods"], 1);
            }
            // 256 samples of ramps carry the RMS the build computed to within a few per mille.
            EXPECT_NEAR(rmsOf(e["current"]["waveform"]["data"]), rms[k], 0.01 * rms[k]) << k;
        }
        // The primary starts its ramp at the valley with the bus across it; the flux's volt-seconds
        // balance over the period.
        EXPECT_EQ(excitations[0]["current"]["waveform"]["data"][0].get<double>(), p.Iv);
        EXPECT_EQ(excitations[0]["voltage"]["waveform"]["data"][0].get<double>(), p.bus);
        // The samples are evenly spaced, so their sum over 256 is the mean voltage, which is zero
        // when the volt-seconds balance.
        double voltSeconds = 0;
        for (const auto& v : excitations[1]["voltage"]["waveform"]["data"])
            voltSeconds += v.get<double>();
        // The tolerance is 2 % of the bus as the secondary sees it through the 10:1 ratio: a 300 V
        // bus gives 30 V and allows 0.6 V. Sampling puts each switching edge up to 1/256 of a
        // period off, so the mean is not exactly zero.
        EXPECT_NEAR(voltSeconds / 256, 0, 0.02 * p.bus / 10);
    }

    const ordered_json& core = doc["magnetic"]["core"]["functionalDescription"];
    EXPECT_EQ(keys(core), (Keys{"type", "material", "shape", "gapping", "numberStacks"}));
    EXPECT_EQ(core["type"], "twoPieceSet");
    EXPECT_EQ(core["material"], "N87");
    EXPECT_EQ(core["shape"], "Test 1");
    // The gap is optional and is dereferenced below, so its presence is asserted first.
    ASSERT_TRUE(sheet.gap && sheet.gap->found);
    EXPECT_EQ(core["gapping"].size(), 1u);
    EXPECT_EQ(core["gapping"][0]["type"], "subtractive");
    // The sheet's gap is in mm and the document's in metres: 0.25 mm is written as 0.00025.
    EXPECT_NEAR(core["gapping"][0]["length"].get<double>(), sheet.gap->length / 1000, 1e-15);
    EXPECT_EQ(core["numberStacks"], 1);

    const ordered_json& coil = doc["magnetic"]["coil"]["functionalDescription"];
    ASSERT_EQ(coil.size(), 3u);
    // The third winding shares the primary's side, so only the secondary stands across the
    // isolation.
    const char* sides[3] = {"primary", "secondary", "primary"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(keys(coil[k]), (Keys{"name", "numberTurns", "numberParallels", "isolationSide", "wire"}));
        EXPECT_EQ(coil[k]["name"], std::string(sheet.windings[k].name));
        EXPECT_EQ(coil[k]["numberTurns"], static_cast<int>(sheet.windings[k].turns));
        EXPECT_EQ(coil[k]["numberParallels"], sheet.windings[k].strands);
        EXPECT_EQ(coil[k]["isolationSide"], sides[k]);
        EXPECT_EQ(coil[k]["wire"], "Round 0.375 - Grade 2"); // the fixture's "0.4", grade 2
    }

    const ordered_json& outputs = doc["outputs"];
    ASSERT_EQ(outputs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const BuildLosses& l = *sheet.operatingPoints[i].losses;
        EXPECT_EQ(outputs[i]["coreLosses"]["coreLosses"].get<double>(), l.core);
        // The loss is the one at the point's hot spot, which stands apart from the ambient.
        EXPECT_GT(l.hotSpot, l.ambient + 1);
        EXPECT_EQ(outputs[i]["coreLosses"]["temperature"].get<double>(), l.hotSpot);
        // Compared exactly, so the order of the additions matters: floating-point sums taken in
        // another order can differ in the last bit.
        EXPECT_EQ(outputs[i]["windingLosses"]["windingLosses"].get<double>(),
                  l.windings[0] + l.windings[1] + l.windings[2]);
    }
}

TEST(MasDocument, WireNamesAndSamples) {
    // Graded wires are named from the bare diameter and the grade, with trailing zeros dropped, so
    // 1.0 becomes "1". The triple-insulated wire keeps its catalogue name, and so does the row
    // from a MAS wire file, whose "0.20" would otherwise turn into "0.2".
    const struct {
        WireSize wire;
        const char* name;
    } cases[] = {
        {{"0.40 mm grade 2", "grade2", 0.4, 0.45, "IEC 60317"}, "Round 0.4 - Grade 2"},
        {{"1.00 mm grade 1", "grade1", 1.0, 1.05, "IEC 60317"}, "Round 1 - Grade 1"},
        {{"TIW 0.30 mm", "tiw", 0.3, 0.5, "maker"}, "TIW 0.30 mm"},
        {{"Round 0.20 - Grade 1", "grade1", 0.2, 0.22, "w.ndjson (MAS wire file)"}, "Round 0.20 - Grade 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(masWireName(c.wire), c.name);
    // A ramp from 1 to 3 over the first half, then a jump to 0: at the jump, the value after it.
    EXPECT_EQ(sampleWave({{0, 1}, {0.5, 3}, {0.5, 0}, {1, 0}}, 4), (std::vector<double>{1, 2, 0, 0}));
}

// The fixture's single core and its wires, with the program's own materials, since the document
// names N87 and that has to be found.
BuildCatalogues testCatalogues() {
    return {{wideCore}, testWires, programBuildCatalogues().materials};
}

TEST(MasDocument, ReadsBackTurnsInductanceCoreAndWires) {
    const BuildSheet sheet = chargerSheet();
    // Kept in a local because the design read back points into these catalogues; a temporary would
    // leave its core and wires dangling.
    const BuildCatalogues catalogues = testCatalogues();
    const MasDesign read = readMasDocument(masDocument(sheet, {}, dot).dump(), "t.json", catalogues);
    EXPECT_EQ(read.inductance, 0.002);
    EXPECT_EQ(read.turns, (std::array<double, 3>{40, 4, 6}));
    // Compared by address: the result has to be the catalogue's own row, not an equal copy.
    EXPECT_EQ(read.core, &catalogues.cores[0]);
    ASSERT_NE(read.material, nullptr);
    EXPECT_EQ(read.material->name, "N87");
    for (const WireSize* w : read.wires)
        EXPECT_EQ(w, &catalogues.wires[0]);
}

// Lists in lists, `levels` deep.
ordered_json nested(int levels) {
    // The empty list is already one level, so the loop wraps it levels − 1 times: nested(3) is
    // [[[]]].
    ordered_json value = ordered_json::array();
    for (int i = 1; i < levels; ++i)
        value = ordered_json::array({value});
    return value;
}

// Each case changes one value of a valid document, so the message can only come from that value.
// The nesting cases count from the root: the shape lies inside four objects, so nested(60) reaches
// 64 levels and nested(61) reaches 65.
TEST(MasDocument, RefusesNamingTheFirstPartMissing) {
    const ordered_json doc = masDocument(chargerSheet(), {}, dot);
    const struct {
        const char* pointer;
        ordered_json value;
        const char* message;
    } cases[] = {
        {"/magnetic/core/functionalDescription/shape", "PQ 99/99",
         "t.json: magnetic.core.functionalDescription.shape: no core 'PQ 99/99' in the core catalogue"},
        {"/magnetic/core/functionalDescription/material", "Unobtainium",
         "t.json: magnetic.core.functionalDescription.material: no material 'Unobtainium' in the material "
         "catalogue"},
        {"/magnetic/coil/functionalDescription/1/wire", "Round 0.9 - Grade 3",
         "t.json: magnetic.coil.functionalDescription[1].wire: no wire 'Round 0.9 - Grade 3' in the wire "
         "catalogue"},
        {"/inputs/designRequirements/magnetizingInductance", ordered_json::object(),
         "t.json: inputs.designRequirements.magnetizingInductance.nominal: missing"},
        {"/magnetic/coil/functionalDescription/0/numberTurns", "forty",
         "t.json: magnetic.coil.functionalDescription[0].numberTurns: not a number"},
        {"/magnetic/coil/functionalDescription/1/numberTurns", 82.5,
         "t.json: magnetic.coil.functionalDescription[1].numberTurns: 82.5 is no whole number of turns"},
        {"/inputs/designRequirements/magnetizingInductance/nominal", 1e306,
         "t.json: inputs.designRequirements.magnetizingInductance: 1e+306 H is not an inductance above 0 and "
         "at "
         "most 10 H, the range of a flyback transformer's"},
        {"/inputs/designRequirements/magnetizingInductance/nominal", 10.5,
         "t.json: inputs.designRequirements.magnetizingInductance: 10.5 H is not an inductance above 0 and "
         "at "
         "most 10 H, the range of a flyback transformer's"},
        {"/magnetic/core/functionalDescription/material", "N\x1b[2J" + std::string(50, '7'),
         "t.json: magnetic.core.functionalDescription.material: no material "
         "'N\\x1b[2J77777777777777777777777777777777777…' in the material catalogue"},
        // Nesting: 64 levels are read (and refused for what they hold), 65 are not parsed.
        {"/magnetic/core/functionalDescription/shape", nested(60),
         "t.json: magnetic.core.functionalDescription.shape: not a text"},
        {"/magnetic/core/functionalDescription/shape", nested(61),
         "t.json: line 1: objects and lists nested more than 64 levels deep, far more than a MAS document "
         "holds"},
    };
    for (const auto& c : cases) {
        ordered_json changed = doc;
        // A non-const lookup by pointer creates a path that does not exist, so a misspelt pointer
        // would add a field and leave the tested one unchanged.
        changed[ordered_json::json_pointer(c.pointer)] = c.value;
        try {
            (void)readMasDocument(changed.dump(), "t.json", testCatalogues());
            // Reached only when the read accepted the changed document; an exception of another
            // type is not caught here and fails the test by itself.
            ADD_FAILURE() << c.pointer;
        } catch (const MasDocumentError& e) {
            EXPECT_EQ(e.what(), std::string(c.message));
        }
    }
    // Text that breaks off has to surface as the reader's own error type, not as the JSON
    // library's exception. Only the type is checked, not the wording.
    EXPECT_THROW((void)readMasDocument("{\"inputs\": ", "t.json", testCatalogues()), MasDocumentError);
}

} // namespace
} // namespace varnesk
