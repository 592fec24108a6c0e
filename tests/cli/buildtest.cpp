// The transformer build on the command line: a named or searched core, the Build: section, the
// JSON build and candidates, the catalogue lists and the usage errors of its options.

#include "clirun.h"
#include "csvcells.h"
#include "model/checkparameters.h"
#include "number/numbertext.h"
#include "transformer/buildsettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace varnesk::test {
namespace {

using Json = nlohmann::ordered_json;

const std::vector<std::string> charger = {"ssr",   "Vo=5",   "Io=2", "Iocp=2.5",  "Vovp=6", "Vf=0.45",
                                          "ef=82", "Vor=90", "f=65", "Bmax=3000", "Krf=0.6"};

std::vector<std::string> with(std::vector<std::string> args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
}

TEST(CliBuild, AutoPicksTheSmallestCoreThatFitsAndSaysWhySmallerOnesFailed) {
    const std::string report = ::testing::TempDir() + "charger.html";
    const CliRun run = runCli(with(
        charger, {"--core", "auto", "design", "choose", "verify", "build", "--json", "--report", report}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json json = Json::parse(run.out);
    const Json& build = json["build"];
    const Json& candidates = json["candidates"];
    ASSERT_GE(candidates.size(), 3u);
    EXPECT_TRUE(candidates.back()["passed"]);
    EXPECT_EQ(candidates.back()["core"], build["core"]);
    // Smaller cores fail, for different reasons, and each says why.
    std::set<std::string> why;
    double lastVolume = 0;
    for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
        EXPECT_FALSE(candidates[i]["passed"]);
        ASSERT_FALSE(candidates[i]["reasons"].empty());
        const std::string first = candidates[i]["reasons"][0];
        why.insert(first.substr(0, first.find(' ')));
        EXPECT_LE(lastVolume, candidates[i]["Ve"].get<double>());
        lastVolume = candidates[i]["Ve"];
    }
    EXPECT_TRUE(why.contains("turns-across")) << run.out;
    EXPECT_TRUE(why.contains("winding-fit")) << run.out;
    // The kept design is typed on the chosen core and fits, wires and layers named.
    EXPECT_TRUE(build["fit"]["fits"]);
    EXPECT_LE(build["fit"]["heightUsed"].get<double>(), build["fit"]["height"].get<double>());
    ASSERT_EQ(build["windings"].size(), 3u);
    for (const Json& w : build["windings"]) {
        EXPECT_TRUE(w["wire"].is_object()) << w;
        EXPECT_GE(w["layers"].get<double>(), 1);
        EXPECT_LE(w["currentDensity"].get<double>(), 5);
    }
    EXPECT_EQ(json["build"]["windings"][0]["turns"].get<double>(),
              std::stod(json["fields"]["zNp"].get<std::string>()));
    std::ifstream in(report);
    std::stringstream html;
    html << in.rdbuf();
    EXPECT_NE(html.str().find("<h2>Transformer build</h2>"), std::string::npos);
    EXPECT_NE(html.str().find("id=\"drawing-bobbin\""), std::string::npos);
    // The loss trade-off over the reflected-voltage sweep, with this design marked.
    const std::string plot = html.str().substr(html.str().find("id=\"figure-losses\""));
    for (const char* series : {"class=\"series loss-core\"", "class=\"series loss-winding\"",
                               "class=\"series loss-total\"", "class=\"ownline\""})
        EXPECT_NE(plot.find(series), std::string::npos) << series;
    EXPECT_NE(plot.find("this design, Vor = 90 V, total loss "), std::string::npos);
}

// A 12 W adapter whose Vor is out of range: the Vor checks fire on every core, so they are
// reported once and the smallest core on which nothing else fires is chosen, not the largest;
// the reasons of the cores tried name no step, no negative count and no runaway temperature.
TEST(CliBuild, AutoReportsWhatNoCoreChangesOnceAndChoosesPastIt) {
    const std::vector<std::string> adapter = {"psr",           "ACVmin=85", "ACVmax=265", "Vo=12",   "Io=1",
                                              "efficiency=84", "f=65",      "Vf=0.5",     "Vor=110", "--core",
                                              "auto",          "design",    "choose",     "verify",  "build"};
    const CliRun run = runCli(with(adapter, {"--json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json json = Json::parse(run.out);
    const Json& candidates = json["candidates"];
    ASSERT_FALSE(candidates.empty());
    EXPECT_TRUE(candidates.back()["passed"]);
    EXPECT_EQ(candidates.back()["core"], json["build"]["core"]);
    // A core of an adapter's size: neither the smallest nor the largest of the catalogue.
    EXPECT_GT(candidates.back()["Ve"].get<double>(), 1000);
    EXPECT_LT(candidates.back()["Ve"].get<double>(), 10000);
    std::vector<std::string> unchanged;
    for (const Json& r : json["noCoreChanges"])
        unchanged.push_back(r.get<std::string>().substr(0, r.get<std::string>().find(' ')));
    EXPECT_EQ(std::ranges::count(unchanged, "vor-range"), 1) << json["noCoreChanges"];
    for (const Json& c : candidates)
        for (const Json& r : c["reasons"]) {
            const std::string reason = r;
            EXPECT_EQ(reason.find("vor-range"), std::string::npos) << reason;
            EXPECT_EQ(reason.find("stopped at"), std::string::npos) << reason;
            EXPECT_EQ(reason.find("turns per layer -"), std::string::npos) << reason;
            EXPECT_EQ(reason.find("thermal runaway: the hot spot keeps rising ("), std::string::npos)
                << reason;
            // A runaway names no temperature but the hottest the thermal model describes.
            if (reason.find("thermal runaway") != std::string::npos) {
                EXPECT_EQ(std::regex_replace(reason, std::regex("passes 200 °C"), "").find("°C"),
                          std::string::npos)
                    << reason;
            }
            EXPECT_FALSE(std::regex_search(reason, std::regex("copper fills [1-9]"))) << reason;
        }

    const CliRun table = runCli(adapter);
    ASSERT_EQ(table.status, 0) << table.err;
    const std::string line =
        "\n  no core changes these: vor-range (warning): the reflected voltage Vor is 110 V";
    const auto at = table.out.find(line);
    ASSERT_NE(at, std::string::npos) << table.out;
    EXPECT_EQ(table.out.find(line, at + 1), std::string::npos);
    EXPECT_EQ(table.out.find("no core of the catalogue passes"), std::string::npos);
    EXPECT_EQ(table.err.find("no core of the catalogue passes"), std::string::npos);
}

TEST(CliBuild, NamedCoreTypesItsAeAndTheTableShowsTheBuild) {
    const CliRun run = runCli(with(charger, {"--core", "etd34", "design", "choose", "verify", "build",
                                             "--language", "en", "--explain"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nAe       97.1 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nBuild:\n  core         ETD 34 (Ae 97.1 mm²"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  primary    "), std::string::npos);
    EXPECT_NE(run.out.find(": the windings fit\n"), std::string::npos);
    // The build's steps are explained like the page's.
    EXPECT_NE(run.out.find("  build:\n    Vbus = 1.2 × Vacmin = 1.2 × 90 = 108 V\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("    Iv = max(0, Ipk - dI) = max(0, "), std::string::npos);
    EXPECT_NE(run.out.find("    tplP = floor(Bu / (kP × odP)) = floor("), std::string::npos);

    // The windings' rows hold the numbers and wires of the JSON of the same build, column by column.
    const CliRun json =
        runCli(with(charger, {"--core", "etd34", "design", "choose", "verify", "build", "--json"}));
    ASSERT_EQ(json.status, 0) << json.err;
    const Json windings = Json::parse(json.out)["build"]["windings"];
    const std::vector<std::string> out = lines(run.out);
    const auto header =
        std::ranges::find_if(out, [](const std::string& l) { return l.starts_with("  winding "); });
    ASSERT_GE(out.end() - header, 4);
    std::istringstream headings(*header);
    const std::vector<std::string> words{std::istream_iterator<std::string>(headings), {}};
    EXPECT_EQ(std::vector<std::string>(words.end() - 4, words.end()),
              (std::vector<std::string>{"turns/layer", "layers", "height", "mm"}));
    ASSERT_EQ(windings.size(), 3u);
    for (std::size_t k = 0; k < windings.size(); ++k) {
        const Json& w = windings[k];
        SCOPED_TRACE(w["name"].get<std::string>());
        std::istringstream row(header[static_cast<std::ptrdiff_t>(k) + 1]);
        const std::vector<std::string> cells{std::istream_iterator<std::string>(row), {}};
        ASSERT_GE(cells.size(), 12u);
        const std::size_t n = cells.size();
        EXPECT_EQ(cells[0], w["name"]);
        std::string wire;
        for (std::size_t i = 4; i < n - 6; ++i)
            wire += (wire.empty() ? "" : " ") + cells[i];
        EXPECT_EQ(wire, std::to_string(w["wire"]["strands"].get<int>()) + " × " +
                            w["wire"]["name"].get<std::string>());
        const std::pair<std::size_t, Json> numbers[] = {{1, w["turns"]},
                                                        {2, w["peak"]},
                                                        {3, w["rms"]},
                                                        {n - 6, w["wire"]["bare"]},
                                                        {n - 5, w["wire"]["overall"]},
                                                        {n - 4, w["currentDensity"]},
                                                        {n - 3, w["turnsPerLayer"]},
                                                        {n - 2, w["layers"]},
                                                        {n - 1, w["height"]}};
        for (const auto& [cell, value] : numbers)
            EXPECT_NEAR(std::stod(cells[cell]), value.get<double>(), 1e-13 * std::abs(value.get<double>()))
                << "cell " << cell + 1;
    }
}

TEST(CliBuild, ArrangementLeakageAndClampShowInTheTableAndJson) {
    std::map<std::string, Json> builds;
    for (const char* arrangement : {"ps", "psp"}) {
        const CliRun run = runCli(with(charger, {"--core", "EPC 25", "--arrangement", arrangement, "design",
                                                 "choose", "verify", "build", "--json"}));
        ASSERT_EQ(run.status, 0) << run.err;
        const Json& build = builds[arrangement] = Json::parse(run.out)["build"];
        EXPECT_EQ(build["arrangement"], arrangement);
        for (const char* key : {"inductance", "share", "basis"})
            EXPECT_TRUE(build["leakage"].contains(key)) << key;
        for (const char* key : {"voltage", "power", "resistance", "capacitance", "drainPeak"})
            EXPECT_TRUE(build["clamp"][key].is_number()) << key;
        EXPECT_EQ(build.contains("primarySections"), std::string(arrangement) == "psp");
    }
    // Interleaving lowers the leakage and the clamp's loss for the same core and turns; the clamp's
    // voltage and the drain's peak stay.
    const Json& ps = builds["ps"];
    const Json& psp = builds["psp"];
    EXPECT_EQ(psp["windings"][0]["turns"], ps["windings"][0]["turns"]);
    EXPECT_LT(psp["leakage"]["inductance"].get<double>(), ps["leakage"]["inductance"].get<double>() / 2);
    EXPECT_LT(psp["clamp"]["power"].get<double>(), ps["clamp"]["power"].get<double>() / 2);
    EXPECT_EQ(psp["clamp"]["drainPeak"], ps["clamp"]["drainPeak"]);
    EXPECT_LT(psp["losses"]["total"].get<double>(), ps["losses"]["total"].get<double>());

    // --core auto builds every candidate in the arrangement given.
    const CliRun searched = runCli(with(charger, {"--core", "auto", "--arrangement", "psp", "design",
                                                  "choose", "verify", "build", "--json"}));
    ASSERT_EQ(searched.status, 0) << searched.err;
    const Json found = Json::parse(searched.out);
    EXPECT_EQ(found["build"]["arrangement"], "psp");
    EXPECT_EQ(found["build"]["primarySections"].size(), 2u);

    const CliRun table = runCli(
        with(charger, {"--core", "EPC 25", "--arrangement", "psp", "design", "choose", "verify", "build"}));
    ASSERT_EQ(table.status, 0) << table.err;
    for (const char* line : {"\n  arrangement  psp: primary in two sections around the secondary",
                             "\n  primary in sections: inner 42 turns in 2 layers, ", "\n  leakage          ",
                             " µH referred to the primary, ", "\n  clamp resistor   ",
                             "\n  clamp capacitor  ", "\n  drain peak       "})
        EXPECT_NE(table.out.find(line), std::string::npos) << line << "\n" << table.out;
}

TEST(CliBuild, APsrPointsModeIsTheOneItsContinuousModeCheckJudges) {
    // At low line D + Ds = 0.4992 + 0.5160 fill more than the period; at high line 0.13 + 0.52 do not.
    const CliRun run =
        runCli({"psr", "--core", "ETD 34", "Vo=10.59", "Io=0.9892", "efficiency=71.74", "f=61.54",
                "Vf=0.4859", "Vor=95.31", "Bm=2534", "design", "choose", "verify", "build", "--json"});
    const Json json = Json::parse(run.out);
    std::set<std::string> ids;
    for (const Json& c : json["checks"])
        ids.insert(c["id"].get<std::string>());
    const Json& points = json["build"]["operatingPoints"];
    ASSERT_EQ(points.size(), 2u);
    const char* modes[2] = {"continuous", "discontinuous"};
    const char* checks[2] = {"low-line-continuous", "high-line-continuous"};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(points[k]["name"].get<std::string>());
        const double sum = points[k]["D"].get<double>() + points[k]["Ds"].get<double>();
        EXPECT_EQ(sum > 1, k == 0) << sum;
        EXPECT_EQ(points[k]["mode"], modes[k]);
        EXPECT_EQ(ids.contains(checks[k]), k == 0);
    }
}

TEST(CliBuild, TheDefaultsTheHelpStatesAreTheOnesABuildTakes) {
    const CliRun help = runCli({"--help"});
    ASSERT_EQ(help.status, 0);
    const auto stated = [&](const std::string& pattern) {
        std::smatch m;
        const std::string text = std::regex_replace(help.out, std::regex("\\s+"), " ");
        EXPECT_TRUE(std::regex_search(text, m, std::regex(pattern))) << pattern;
        return m.size() > 1 ? m[1].str() : std::string();
    };
    const CliRun run =
        runCli(with(charger, {"--core", "EPC 25", "design", "choose", "verify", "build", "--json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json build = Json::parse(run.out)["build"];
    // Vc = kc × Vr, Vr = zNp / zNs × (Vo + Vf).
    const double vr = build["windings"][0]["turns"].get<double>() /
                      build["windings"][1]["turns"].get<double>() * (5 + 0.45);
    EXPECT_NEAR(std::stod(stated(R"(--clamp-ratio, default ([0-9.]+)\))")) * vr,
                build["clamp"]["voltage"].get<double>(), 1e-9);
    EXPECT_EQ(stated(R"(--enamel \(default ([a-z0-9]+),)"), build["enamel"]);
    EXPECT_EQ(std::stod(stated(R"(--ambient °C the ambient temperature [^(]*\(default: ([0-9.]+) °C\))")),
              build["temperature"]["ambient"].get<double>());
    // The material is the core's own, as the core catalogue names it.
    stated(R"(--material NAME of the material catalogue \(default: (the core's own), as the core catalogue)");
    const CliRun cores = runCli({"--cores", "--json"});
    for (const Json& c : Json::parse(cores.out))
        if (c["core"] == "EPC 25") {
            EXPECT_EQ(c["material"], build["material"]);
        }
}

TEST(CliBuild, TheSwitchRatingAndTheDrainShareReachTheBuildsChecks) {
    const auto idsFor = [](std::initializer_list<std::string> options) {
        const CliRun run = runCli(with(
            with(charger, options), {"--core", "EPC 25", "design", "choose", "verify", "build", "--json"}));
        const Json json = Json::parse(run.out);
        std::set<std::string> ids;
        for (const Json& c : json["checks"])
            ids.insert(c["id"].get<std::string>());
        return ids;
    };
    // The drain's peak is about 509 V on a 650 V switch.
    EXPECT_FALSE(idsFor({}).contains("drain-share"));
    EXPECT_TRUE(idsFor({"--drain-share", "75"}).contains("drain-share"));
    EXPECT_TRUE(idsFor({"--switch-rating", "500"}).contains("drain-peak"));
    expectUsageError(with(charger, {"--core", "EE25", "--arrangement", "pps", "build"}),
                     "bad --arrangement 'pps'");
}

TEST(CliBuild, TripleInsulatedSecondaryNeedsNoMargins) {
    const CliRun run = runCli(with(charger, {"--core", "E 20/10/6", "--insulation", "tiw", "design", "choose",
                                             "verify", "build", "--json"}));
    const Json build = Json::parse(run.out)["build"];
    EXPECT_EQ(build["insulation"], "tiw");
    EXPECT_EQ(build["quantities"]["margin"], "0");
    EXPECT_EQ(build["windings"][1]["wire"]["name"].get<std::string>().substr(0, 4), "TIW ");
    EXPECT_EQ(build["windings"][0]["wire"]["name"].get<std::string>().find("grade 2") != std::string::npos,
              true);
}

TEST(CliBuild, BatchAndSweepBuildEveryDesign) {
    // Two chargers in a batch, on a named core; the build's columns follow the page's.
    const CliRun batch =
        runCli({"ssr", "--batch", "--core", "ETD 29", "Vo=5", "Io=2", "Iocp=2.5", "Vovp=6", "Vf=0.45",
                "ef=82", "f=65", "Bmax=3000", "Krf=0.6", "design", "choose", "verify", "build"},
               "Vor\n90\n100\n");
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::vector<std::string> rows = lines(batch.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].ends_with(
        ",stops,checks,core,fits,heightUsed,fill,primary,secondary,auxiliary,totalLoss,hotSpot\r"))
        << rows[0];
    // No stop; the one check that fires is the note that the core's own gap differs from the page's.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_NE(rows[i].find(",,gap-page,ETD 29,yes,"), std::string::npos) << rows[i];

    // A sweep with the smallest core that fits each design: the same on one thread or two.
    std::vector<std::string> sweep = with(charger, {"--sweep", "Vor=80:110:4", "--core", "auto", "--json",
                                                    "design", "choose", "verify", "build"});
    std::erase(sweep, "Vor=90"); // the sweep sets Vor
    sweep.push_back("--jobs=1");
    const CliRun one = runCli(sweep);
    sweep.back() = "--jobs=2";
    const CliRun two = runCli(sweep);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, two.out);
    std::map<std::string, double> areas;
    for (const Json& core : Json::parse(runCli({"ssr", "--cores", "--json"}).out))
        areas[core["core"]] = core["Ae"];
    ASSERT_EQ(lines(one.out).size(), 4u);
    for (const std::string& line : lines(one.out)) {
        const Json design = Json::parse(line);
        EXPECT_TRUE(design["build"]["fit"]["fits"]) << line;
        EXPECT_EQ(std::stod(design["fields"]["Ae"].get<std::string>()), areas.at(design["build"]["core"]));
    }
    const CliRun refused = runCli({"ssr", "--batch", "--core", "EE25", "design"}, "Ae\n50\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("column 'Ae' sets the field that --core types"), std::string::npos)
        << refused.err;
}

// The build's tables of a core far too small: a point past the hottest the thermal model describes
// shows "thermal runaway" in place of its temperatures, and a copper fill above 1 says how many
// winding areas the copper needs; the same in the report.
TEST(CliBuild, TheBuildWordsARunawayAndAnOverfillForAPerson) {
    const struct {
        std::string core;
        std::vector<std::string> table, report; // what the text's and the report's build tables show
        std::vector<std::string> neither;
    } cases[] = {
        {"E 16/8/5",
         {"  temperature         ambient 40 °C, thermal runaway after 1 round: the hot spot passes 200 °C, "
          "past "
          "which the thermal model does not hold\n",
          "  hot spot °C       runaway              runaway\n", "  rise K            runaway "},
         {"<td><span class=\"num\">40</span> °C, thermal runaway after 1 round: the hot spot passes 200 °C, "
          "past which the thermal model does not hold</td><td>limits: a rise of 40 K (warning), 130 °C of "
          "class "
          "B insulation (error); a hot spot past 200 °C is thermal runaway",
          "<tr><td>hot spot °C</td><td>runaway</td><td>runaway</td></tr>"},
         {"hot spot 401", "401.66", "401.7"}},
        {"RM 5",
         {" mm, the windings' copper alone needs 1.555 times the bobbin's winding area: the windings do not "
          "fit\n"},
         {" mm, the windings' copper alone needs 1.555 times the bobbin's winding area: <strong "
          "class=\"stop\">the windings do not fit</strong>"},
         {"copper fill 1.5", "copper fill factor 1.5"}},
        // Not one turn fits across: the layer counts are no numbers, never negative ones.
        {"EPC 10",
         {"   does not fit  does not fit  does not fit\n",
          "  fit: breadth does not fit in 4.3 mm, height does not fit in 1.2 mm, the windings' copper alone "
          "needs 6.009 times"},
         {"<td>does not fit</td><td>does not fit</td><td>does not fit</td></tr>",
          "<p>Fit: breadth does not fit in 4.3 mm, height does not fit in 1.2 mm,",
          "not one turn fits across"},
         {"height -", "\"num\">-", "layer(s) of -"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.core);
        const std::string report = ::testing::TempDir() + "tiny.html";
        const CliRun run = runCli(
            with(charger, {"--core", c.core, "design", "choose", "verify", "build", "--report", report}));
        std::ifstream in(report);
        const std::string html{std::istreambuf_iterator<char>(in), {}};
        const std::string table = run.out.substr(0, run.out.find("\nChecks"));
        for (const std::string& line : c.table)
            EXPECT_NE(table.find(line), std::string::npos) << line << '\n' << table;
        for (const std::string& cell : c.report)
            EXPECT_NE(html.find(cell), std::string::npos) << cell;
        for (const std::string& old : c.neither) {
            EXPECT_EQ(table.find(old), std::string::npos) << old;
            const auto build = html.find("<section id=\"build\">");
            EXPECT_EQ(html.substr(build, html.find("id=\"appendix\"") - build).find(old), std::string::npos)
                << old;
        }
    }
}

// --core auto in a batch and a sweep: each design by the single design's rule. A row whose Vor is
// out of range gets the core a single design of it gets, the Vor check reported in the row's own
// column as one that no core changes; a row in range has the column empty.
TEST(CliBuild, BatchAndSweepRowsSayWhatNoCoreChanges) {
    const std::vector<std::string> sets = {"ACVmin=85", "ACVmax=265", "Vo=12",  "Io=1", "efficiency=84",
                                           "f=65",      "Vf=0.5",     "--core", "auto", "design",
                                           "choose",    "verify",     "build"};
    std::vector<std::string> batch = {"psr", "--batch", "--json"};
    batch.insert(batch.end(), sets.begin(), sets.end());
    const CliRun json = runCli(batch, "Vor\n110\n90\n");
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<std::string> rows = lines(json.out);
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> cells; // each row's noCoreChanges as the CSV joins it
    for (const auto& [row, vor] : {std::pair{rows[0], "110"}, std::pair{rows[1], "90"}}) {
        SCOPED_TRACE(vor);
        std::vector<std::string> single = {"psr", "--json", std::string("Vor=") + vor};
        single.insert(single.end(), sets.begin(), sets.end());
        const Json one = Json::parse(runCli(single).out);
        const Json line = Json::parse(row);
        EXPECT_EQ(line["build"]["core"], one["build"]["core"]);
        EXPECT_EQ(line["checks"], one["checks"]);
        EXPECT_EQ(line.contains("noCoreChanges"), one.contains("noCoreChanges"));
        std::string joined;
        if (one.contains("noCoreChanges")) {
            EXPECT_EQ(line["noCoreChanges"], one["noCoreChanges"]);
            for (const Json& r : one["noCoreChanges"])
                joined += (joined.empty() ? "" : "; ") + r.get<std::string>();
        }
        cells.push_back(joined);
    }
    EXPECT_TRUE(cells[0].starts_with("vor-range (warning): the reflected voltage Vor is 110 V")) << cells[0];
    EXPECT_EQ(cells[1], "");
    const Json small = Json::parse(rows[0]);
    EXPECT_NE(small["build"]["core"], Json::parse(runCli({"psr", "--cores", "--json"}).out).back()["core"])
        << "not the largest core";

    // The CSV: the column last, a cell a row; a sweep over the same values writes the same rows.
    batch.erase(batch.begin() + 2);
    const CliRun csv = runCli(batch, "Vor\n110\n90\n");
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto table = parseCsv(csv.out);
    ASSERT_EQ(table.size(), 3u);
    ASSERT_EQ(table[0].back(), "noCoreChanges");
    EXPECT_EQ(table[1].back(), cells[0]);
    EXPECT_EQ(table[2].back(), cells[1]);
    std::vector<std::string> sweep = {"psr", "--sweep", "Vor=110:90:2"};
    sweep.insert(sweep.end(), sets.begin(), sets.end());
    const CliRun swept = runCli(sweep);
    ASSERT_EQ(swept.status, 0) << swept.err;
    EXPECT_EQ(parseCsv(swept.out), table);
}

// A batch row presses the build where a single design of the same texts and items does: before
// each word or after the last. The NAME=TEXT items set every row before its words, wherever the
// build stands among them.
TEST(CliBuild, ABatchRowBuildsWhereASingleDesignDoes) {
    std::vector<std::string> sets(charger.begin() + 1, charger.end());
    std::erase(sets, "Vor=90"); // the row's cell
    const struct {
        std::vector<std::string> beforeSets, afterSets; // a single design takes them all after
    } cases[] = {
        {{}, {"build", "design", "choose", "verify"}}, {{}, {"design", "build", "choose", "verify"}},
        {{}, {"design", "choose", "build", "verify"}}, {{}, {"design", "choose", "verify", "build"}},
        {{"build"}, {"design", "choose", "verify"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> batch{"ssr", "--batch", "--core", "ETD 29", "--json"};
        batch.insert(batch.end(), c.beforeSets.begin(), c.beforeSets.end());
        batch.insert(batch.end(), sets.begin(), sets.end());
        batch.insert(batch.end(), c.afterSets.begin(), c.afterSets.end());
        std::vector<std::string> single{"ssr", "--core", "ETD 29", "--json", "Vor=90"};
        single.insert(single.end(), sets.begin(), sets.end());
        single.insert(single.end(), c.beforeSets.begin(), c.beforeSets.end());
        single.insert(single.end(), c.afterSets.begin(), c.afterSets.end());
        SCOPED_TRACE(::testing::PrintToString(batch));
        const CliRun one = runCli(single);
        const CliRun row = runCli(batch, "Vor\n90\n");
        EXPECT_EQ(row.status, one.status) << row.err;
        ASSERT_EQ(lines(row.out).size(), 1u) << row.err;
        EXPECT_EQ(Json::parse(row.out), Json::parse(one.out));
    }
}

TEST(CliBuild, CataloguesAreListed) {
    const CliRun cores = runCli({"ssr", "--cores", "--json"});
    ASSERT_EQ(cores.status, 0) << cores.err;
    const Json list = Json::parse(cores.out);
    EXPECT_GE(list.size(), 30u);
    EXPECT_EQ(list[0].size(), 12u);
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1]["Ve"].get<double>(), list[i]["Ve"].get<double>());
    const CliRun table = runCli({"psr", "--wires"});
    ASSERT_EQ(table.status, 0);
    EXPECT_EQ(lines(table.out).front().substr(0, 4), "wire");
    EXPECT_NE(table.out.find("\nAWG 44 heavy "), std::string::npos);
    EXPECT_NE(table.out.find("\nTIW 0.30 mm "), std::string::npos);
}

TEST(CliBuild, UsageErrorsOfItsOptions) {
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"ssr", "design", "build"}, "build needs a core"},
        {{"ssr", "--core", "EE25", "Ae=52", "design"}, "give --core or Ae=, not both"},
        {{"ssr", "--core", "ETD 35", "design"}, "no core 'ETD 35' in the core catalogue"},
        {{"ssr", "--core", "EE25", "--insulation", "paper", "build"}, "bad --insulation 'paper'"},
        {{"ssr", "--core", "EE25", "--current-density", "0", "build"}, "bad --current-density '0'"},
        {{"ssr", "--core", "EE25", "--enamel", "grade9", "build"}, "bad --enamel 'grade9'"},
        {{"ssr", "--core", "EE25", "build", "build"}, "build is pressed once"},
        {{"ssr", "--cores", "design"}, "--cores and --wires list a catalogue"},
    };
    for (const auto& c : cases)
        expectUsageError(c.args, c.named);
}

// With no core table in the data folder the core catalogue is empty: --core auto has nothing to
// search, for a single design, a batch and a sweep alike.
TEST(CliBuild, AutoWithAnEmptyCoreCatalogueIsAUsageError) {
    struct DataFolder {
        DataFolder() { ::setenv("VARNESK_DATA_DIR", "/nonexistent/varnesk-data", 1); }
        ~DataFolder() { ::unsetenv("VARNESK_DATA_DIR"); }
    } empty;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"psr", "--core", "auto", "build"},
          std::vector<std::string>{"psr", "--batch", "--core", "auto", "design", "build"},
          std::vector<std::string>{"psr", "--core", "auto", "design", "build", "--sweep", "Vor=60:100:3"}})
        expectUsageError(args, "--core auto has no core to choose from: the core catalogue is empty");
}

} // namespace
} // namespace varnesk::test

namespace varnesk::test {
namespace {

TEST(CliBuild, MasWireFileJoinsTheWireCatalogue) {
    const std::string file = ::testing::TempDir() + "mas.ndjson";
    {
        std::ofstream out(file);
        out << R"({"name": "Round 0.335 - Grade 2", "type": "round", "conductingDiameter": {"nominal": 0.000335}, )"
               R"("outerDiameter": {"maximum": 0.000391}, "coating": {"type": "enamelled", "grade": 2}})"
            << "\n"
            << R"({"name": "Litz 10x0.1", "type": "litz"})"
            << "\n";
    }
    const CliRun run = runCli({"ssr", "--catalogue", file, "--wires"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = lines(run.out);
    const auto row =
        std::ranges::find_if(rows, [](const std::string& l) { return l.starts_with("Round 0.335"); });
    ASSERT_NE(row, rows.end()) << run.out;
    std::istringstream cells(row->substr(std::string("Round 0.335 - Grade 2").size()));
    std::string insulation, bare, overall;
    cells >> insulation >> bare >> overall;
    EXPECT_EQ(insulation + " " + bare + " " + overall, "grade2 0.335 0.391");
    EXPECT_NE(run.err.find("mas.ndjson: skipped the wires the build cannot wind yet: 1 litz\n"),
              std::string::npos)
        << run.err;
    {
        std::ofstream out(file);
        out << R"({"name": "bad", "conductingDiameter": 0.0003})"
            << "\n";
    }
    expectUsageError({"ssr", "--catalogue", file, "--wires"}, "mas.ndjson:1: outerDiameter: missing");
}

// Every declared parameter, check parameter and setting alike, has its line in the option list
// and its entry in the help's sections, both with its default, and its option refuses a value
// below its range in the declaration's words.
TEST(CliBuild, EveryDeclaredParameterHasItsHelpAndItsRefusal) {
    const CliRun help = runCli({"--help"});
    ASSERT_EQ(help.status, 0);
    std::vector<std::pair<const Parameter*, double>> all;
    for (const CheckParameter& p : checkParameters())
        all.emplace_back(&p, p.defaultValue);
    const BuildSettings defaults;
    for (const auto list : {buildParameters(), simulationParameters()})
        for (const BuildParameter& p : list)
            all.emplace_back(&p, defaults.*p.value);
    for (const auto& [p, defaultValue] : all) {
        const std::string option(p->option);
        SCOPED_TRACE(option);
        const std::string byDefault = writeNumber(defaultValue, DecimalSymbol());
        // The text from the line that starts with `start` to the next that starts with `next`, or nothing.
        const auto part = [&](const std::string& start, const std::string& next) {
            const std::size_t at = help.out.find("\n" + start);
            return at == std::string::npos
                       ? std::string()
                       : help.out.substr(at + 1, help.out.find("\n" + next, at + 1) - at - 1);
        };
        // The option list may set the meaning on a line of its own below a long option.
        EXPECT_NE(part("  " + option + " ", "  -").find("(default: " + byDefault), std::string::npos);
        const std::string entry = p->wording == ParameterWording::check
                                      ? part("  " + option + "=", "")
                                      : part("  " + option + "  " + std::string(p->name) + ": ", "");
        EXPECT_NE(entry.find("(default " + byDefault), std::string::npos);
        const ParameterRange& r = p->range;
        const std::string below = writeNumber(r.lowestIncluded ? r.lowest - 1 : r.lowest, DecimalSymbol());
        const CliRun refused = runCli({"ssr", option + "=" + below});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err,
                  "varnesk-cli: bad " + option + " '" + below + "': give " + refusalWords(*p) + "\n");
    }
}

} // namespace
} // namespace varnesk::test
