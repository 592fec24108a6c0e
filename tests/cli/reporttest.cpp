// --report: the design report written beside the usual output, for the same run.

#include "clirun.h"
#include "number/numbertext.h"
#include "number/significant.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace varnesk::test {
namespace {

// Checks the HTML report that --report writes. A test runs the command line with a report path in
// a directory of its own, reads the file back as text and searches it for fragments, taking the
// expected numbers from the JSON of the same run where it asks for --json. The fixture gives each
// test an empty directory and removes it afterwards, so a test can also conclude from the
// directory that nothing was written. Tests that loop over cases write the same file again, so the
// report has to be read before the next run.
class CliReport : public ::testing::Test {
  protected:
    // The process id and the test's name make the directory unique among tests run in parallel
    // processes. Clearing it first removes what an earlier process with the same id may have left;
    // remove_all accepts a path that does not exist.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("varnesk-cli-report-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    // Runs after a failed assertion too, so a failing test leaves no directory behind.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // A file that cannot be opened reads as an empty string, so a test for the absence of a text
    // should also look for something the report must contain.
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts occurrences that do not overlap: "aa" is found twice in "aaaa". The text sought must
    // not be empty, or the search would stay at one position for ever.
    static std::size_t count(const std::string& text, std::string_view what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++n;
        return n;
    }

    std::filesystem::path dir_;
};

TEST_F(CliReport, WritesTheReportBesideTheUsualOutputOfTheSameRun) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::size_t plots;
        std::vector<std::string_view> shows;
    };
    // The verification adds the third plot. The cases without an item and with a stopped design
    // show that the report is written all the same, the latter with exit status 3. The last case
    // sets the decimal symbol, which the report must both name and use in its numbers.
    const std::vector<Case> cases = {
        {{"ssr", "design", "choose", "verify"}, 0, 3, {"bmocp-saturation", "zBmocp", "Page <b>SSR</b>"}},
        {{"psr", "design", "choose", "verify", "--json"}, 0, 3, {"zIo", "Page <b>PSR</b>"}},
        {{"psr"}, 0, 2, {"No calculation ran.", "The verification has not run"}},
        {{"psr", "Vo=x", "design"}, 3, 2, {"<li class=\"stop\">design stopped at n: "}},
        {{"ssr", "design", "--decimal-symbol=,", "--language=en"},
         0,
         2,
         {"decimal symbol “,”", "4140,00000000001", "Reflected voltage"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
        // The same arguments without --report give the output to compare with, so the option may
        // add nothing to either stream.
        const CliRun plain = runCli(c.args);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--report", path("r.html")});
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, plain.out);
        EXPECT_EQ(run.err, plain.err);
        const std::string html = read(path("r.html"));
        EXPECT_EQ(count(html, "<svg "), c.plots);
        for (std::string_view s : c.shows)
            EXPECT_NE(html.find(s), std::string::npos) << s;
    }
}

TEST_F(CliReport, AFieldTextIsShownNotRun) {
    // The text is no number, so the design stops with status 3, but the report still has to show
    // what was typed.
    const CliRun run = runCli({"psr", "Vcc=<script>alert(1)</script>", "design", "--report", path("r.html")});
    EXPECT_EQ(run.status, 3);
    const std::string html = read(path("r.html"));
    // The tag is sought without its closing bracket, so one with attributes would be found too.
    // The report has no script of its own, hence zero.
    EXPECT_EQ(count(html, "<script"), 0u);
    EXPECT_GE(count(html, "&lt;script&gt;alert(1)&lt;/script&gt;"), 2u);
}

// A text of the run wherever the report shows it: a result typed over after the calculation
// ("now shows"), and check messages that carry "<" as the decimal symbol.
TEST_F(CliReport, TypedOverResultsAndCheckMessagesAreShownNotRun) {
    // The typed n already contains an entity: its "&amp;" has to appear as "&amp;amp;" for the
    // reader to see the text as typed. The cases with an empty list get their fragments from the
    // check messages of the run.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> shown; // fragments of the report, escaped
    } cases[] = {
        {{"psr", "design", "n=<i>typed</i>&amp;"},
         {"<span class=\"meaning\">now shows &lt;i&gt;typed&lt;/i&gt;&amp;amp;</span>"}},
        {{"ssr", "design", "--decimal-symbol=<"}, {}},
        {{"psr", "Vor=50", "design", "choose", "verify", "--decimal-symbol=<"}, {}},
    };
    // Builds the expected form of a message. Working character by character in one pass keeps a
    // replacement from being escaped again: "<" becomes "&lt;" and not "&amp;lt;".
    const auto escape = [](const std::string& text) {
        std::string out;
        for (const char c : text)
            out += c == '<'    ? "&lt;"
                   : c == '>'  ? "&gt;"
                   : c == '&'  ? "&amp;"
                   : c == '"'  ? "&quot;"
                   : c == '\'' ? "&#39;"
                               : std::string(1, c);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--json", "--report", path("r.html")});
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // With "<" as the decimal symbol 4.14 is written 4<14, so an unescaped number would show
        // up as "<" followed by a digit.
        const std::string html = read(path("r.html"));
        // Markup comes only from the report: no tag starts with a digit or an <i>.
        EXPECT_FALSE(std::regex_search(html, std::regex("<[0-9]|<i>"))) << "markup from a text";
        std::vector<std::string> shown = c.shown;
        const auto design = nlohmann::ordered_json::parse(run.out);
        for (const auto& check : design["checks"])
            shown.push_back("<td>" + escape(check["message"].get<std::string>()) + "</td>");
        // Two of the cases list no fragments, so at least one check must have fired in them;
        // otherwise the loop below would test nothing.
        EXPECT_FALSE(shown.empty());
        for (const std::string& s : shown)
            EXPECT_NE(html.find(s), std::string::npos) << s;
    }
}

// The flux plot has a bar for each flux density of the design, and none for a result that no
// calculation of the run has written.
TEST_F(CliReport, TheFluxPlotLeavesOutWhatWasNotComputed) {
    // An input such as Bmax has its bar from the start, a result such as Bmocp only after design,
    // and the z fields only after verify. In the last case the bad Vo keeps the results from being
    // written, so the input's bar alone remains.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> bars;
    } cases[] = {
        {{"psr"}, {"Bm"}},
        {{"psr", "design"}, {"Bm"}},
        {{"psr", "design", "choose", "verify"}, {"Bm", "zBm"}},
        {{"ssr", "design"}, {"Bmax", "Bmocp"}},
        {{"ssr", "design", "choose", "verify"}, {"Bmax", "Bmocp", "zBmax", "zBmocp"}},
        {{"ssr", "Vo=x", "design", "choose", "verify"}, {"Bmax"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--report", path("r.html")});
        // The status is not looked at, because the case with the bad Vo is expected to stop and
        // the report is what counts.
        runCli(args);
        const std::string html = read(path("r.html"));
        const auto from =
            html.find("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" id=\"plot-flux\"");
        ASSERT_NE(from, std::string::npos);
        // Cut at the plot's closing tag, so that rectangles of other plots are not counted.
        const std::string svg = html.substr(from, html.find("</svg>", from) - from);
        // A bar: its rectangle, its value above it and its field's name below the axis.
        const std::regex bar(
            "<rect [^>]*class=\"bar[^\"]*\"/>\n<text [^>]*>[^<]*</text>\n<text [^>]*>([^<]*)</text>");
        std::vector<std::string> names;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it)
            names.push_back((*it)[1]);
        // Comparing whole lists checks the order of the bars and rules out duplicates as well.
        EXPECT_EQ(names, c.bars);
        // Catches a rectangle that the pattern above does not recognise as a bar and so would pass
        // unnoticed.
        EXPECT_EQ(count(svg, "<rect "), c.bars.size());
    }
}

// A psp build: the report names the arrangement, lists the primary's sections, draws them around the
// secondary and shows the leakage and the clamp as the JSON gives them, at four significant digits.
TEST_F(CliReport, TheBuildShowsTheArrangementTheLeakageAndTheClamp) {
    const CliRun run =
        runCli({"ssr",    "Vo=5",      "Io=2",    "Iocp=2.5", "Vovp=6",   "Vf=0.45",       "ef=82", "Vor=90",
                "f=65",   "Bmax=3000", "Krf=0.6", "--core",   "EPC 25",   "--arrangement", "psp",   "design",
                "choose", "verify",    "build",   "--json",   "--report", path("r.html")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto build = nlohmann::ordered_json::parse(run.out)["build"];
    const std::string html = read(path("r.html"));
    EXPECT_NE(
        html.find("<p class=\"meta\">Arrangement psp: the primary in two sections around the secondary"),
        std::string::npos);
    EXPECT_NE(html.find("primary, inner section"), std::string::npos);
    EXPECT_NE(html.find("primary, outer section"), std::string::npos);
    const auto from = html.find("<h3>Leakage and clamp</h3>");
    ASSERT_NE(from, std::string::npos);
    // Only this table is searched, so an equal number elsewhere in the report cannot satisfy the
    // test.
    const std::string table = html.substr(from, html.find("</table>", from) - from);
    // Repeats the report's rounding on the JSON's full value: 12.3456 becomes 12.35.
    const auto shown = [](const nlohmann::ordered_json& v) {
        return "<span class=\"num\">" + writeNumber(significant(v.get<double>(), 4), DecimalSymbol()) +
               "</span>";
    };
    // Label and value are matched as one row, so a right number beside the wrong label fails.
    for (const auto& [label, value] : {std::pair{"leakage inductance Llk", build["leakage"]["inductance"]},
                                       std::pair{"clamp voltage Vc", build["clamp"]["voltage"]},
                                       std::pair{"clamp loss Pclamp", build["clamp"]["power"]},
                                       std::pair{"clamp capacitor Cc", build["clamp"]["capacitance"]},
                                       std::pair{"drain's peak Vdspk", build["clamp"]["drainPeak"]}})
        EXPECT_NE(table.find(std::string("<tr><td>") + label + "</td><td>" + shown(value)), std::string::npos)
            << label;
    // The drawing winds the primary's outer section after the secondary.
    const auto drawing = html.find("id=\"figure-bobbin\"");
    ASSERT_NE(drawing, std::string::npos);
    // The positions must run primary, secondary, primary, auxiliary. The second search for the
    // primary starts at the secondary and so finds the outer section; if there were none, find
    // would give npos, the largest value, and the comparison would fail.
    const auto secondary = html.find("w-secondary", drawing);
    ASSERT_NE(secondary, std::string::npos);
    EXPECT_LT(html.find("w-primary", drawing), secondary);
    EXPECT_LT(html.find("w-primary", secondary), html.find("w-auxiliary", drawing));
}

// The charger's build: the losses at four significant digits as the JSON gives them; the build's
// formulas, every text in full, in an appendix after the last plot; and no cell that breaks a word.
TEST_F(CliReport, TheBuildRoundsItsTablesAndKeepsTheFullTextsInAnAppendixAfterThePlots) {
    const CliRun run =
        runCli({"ssr",    "Vo=5",   "Io=2",      "Iocp=2.5", "Vovp=6",   "Vf=0.45",     "ef=82",
                "Vor=90", "f=65",   "Bmax=3000", "Krf=0.6",  "--core",   "EPC 25",      "design",
                "choose", "verify", "build",     "--json",   "--report", path("r.html")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::ordered_json::parse(run.out);
    const auto& losses = json["build"]["losses"];
    const std::string html = read(path("r.html"));
    const auto from = html.find("<h3>Losses and temperature</h3>");
    ASSERT_NE(from, std::string::npos);
    const std::string table = html.substr(from, html.find("</table>", from) - from);
    // The same rounding as in the arrangement test, with the unit after the number's closing tag.
    const auto shown = [](const nlohmann::ordered_json& v, std::string_view unit) {
        return "<span class=\"num\">" + writeNumber(significant(v.get<double>(), 4), DecimalSymbol()) +
               "</span> " + std::string(unit);
    };
    for (const auto& [label, value, unit] :
         {std::tuple{"core loss", losses["core"], "W"},
          std::tuple{"secondary loss", losses["windings"]["secondary"], "W"},
          std::tuple{"auxiliary loss", losses["windings"]["auxiliary"], "W"},
          std::tuple{"total loss", losses["total"], "W"}}) {
        EXPECT_NE(table.find(std::string("<tr><td>") + label + "</td><td>" + shown(value, unit)),
                  std::string::npos)
            << label;
        // Fifteen digits are for the JSON and the appendix, not the table.
        EXPECT_EQ(table.find(writeNumber(value.get<double>(), DecimalSymbol())), std::string::npos) << label;
    }
    // The share is followed by the word "of", so only the start of that text is fixed here.
    EXPECT_NE(table.find(shown(losses["share"], "%") + " of "), std::string::npos);

    // The build section ends with its drawings; the appendix follows the last of them.
    const auto build = html.find("<section id=\"build\">");
    const auto loss = html.find("id=\"plot-losses\"");
    const auto appendix = html.find("<section id=\"appendix\">\n<h2>Appendix: build formulas</h2>");
    ASSERT_NE(build, std::string::npos);
    ASSERT_NE(appendix, std::string::npos);
    // The plot's position needs no check of its own: a missing plot gives npos, which is not below
    // the appendix.
    EXPECT_LT(build, loss);
    EXPECT_LT(loss, appendix);
    // rfind gives the last closing tag before the appendix. Without one it gives npos and the
    // check fails.
    EXPECT_LT(html.rfind("</section>", appendix), appendix) << "the build section closes before it";
    // No drawing may follow the appendix heading, which makes the appendix come after every plot.
    EXPECT_EQ(html.find("<svg", appendix), std::string::npos);
    // The search is case-sensitive: the appendix heading has "build formulas" in lower case and
    // does not match, so this finds only a separate heading.
    EXPECT_EQ(html.find("Build formulas"), std::string::npos) << "the formulas are listed once";
    // The appendix gives the texts in full, as the JSON does.
    EXPECT_NE(html.find("Numbers to four significant digits; the build formulas of the appendix"),
              std::string::npos);
    // The unrounded total, sought from the appendix on, since the table above shows it rounded.
    const std::string full = writeNumber(losses["total"].get<double>(), DecimalSymbol());
    EXPECT_NE(html.find("<span class=\"num\">" + full + "</span> W", appendix), std::string::npos);

    // A table cell breaks between words only.
    EXPECT_EQ(html.find("anywhere"), std::string::npos);
    EXPECT_EQ(html.find("break-all"), std::string::npos);
    EXPECT_NE(html.find("word-break: normal; overflow-wrap: normal; hyphens: manual;"), std::string::npos);
}

// With a build, the report shows the input range as the JSON gives it: a column a point,
// each quantity at four significant digits, the worst point named and the gap the core needs; and
// the loss trade-off a total-loss line for each point.
TEST_F(CliReport, TheBuildShowsTheInputRangeInATableAndInTheLossPlot) {
    const CliRun run =
        runCli({"ssr", "Vo=24", "Io=2.5", "Iocp=3", "Vovp=28", "Vor=100", "Bmax=3000", "Krf=0.5", "--core",
                "ETD34", "design", "choose", "verify", "build", "--json", "--report", path("r.html")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto build = nlohmann::ordered_json::parse(run.out)["build"];
    // The table's header has exactly two point columns, and the rows below are built from these
    // points in the same order.
    ASSERT_EQ(build["operatingPoints"].size(), 2u);
    const std::string html = read(path("r.html"));
    const auto from = html.find("<h3>Input range</h3>");
    ASSERT_NE(from, std::string::npos);
    // Ends at the next heading; the search starts one past this heading so as not to find it
    // again. If none follows, substr simply runs to the end of the report.
    const std::string range = html.substr(from, html.find("<h3>", from + 1) - from);
    EXPECT_NE(range.find("<tr><th>Quantity</th><th>low line</th><th>high line</th></tr>"), std::string::npos);
    const auto shown = [](const nlohmann::ordered_json& v) {
        return writeNumber(significant(v.get<double>(), 4), DecimalSymbol());
    };
    // The keys are the path to the value inside a point: the hot spot is
    // point["temperature"]["hotSpot"].
    const struct {
        std::string label;
        std::vector<std::string> keys; // the quantity of a point in the JSON
    } rows[] = {{"bus V", {"bus"}},
                {"peak A", {"Ipk"}},
                {"secondary loss W", {"losses", "windings", "secondary"}},
                {"hot spot °C", {"temperature", "hotSpot"}}};
    for (const auto& r : rows) {
        std::string expected = "<tr><td>" + r.label + "</td>";
        for (const auto& point : build["operatingPoints"]) {
            // A pointer can be moved one level down for each key, where assigning to a reference
            // would try to write into the JSON instead.
            const nlohmann::ordered_json* v = &point;
            for (const std::string& key : r.keys)
                v = &(*v)[key];
            expected += "<td><span class=\"num\">" + shown(*v) + "</span></td>";
        }
        // The row is closed only after the cells of both points, so a missing, extra or swapped
        // column fails.
        EXPECT_NE(range.find(expected + "</tr>"), std::string::npos) << expected;
    }
    EXPECT_NE(range.find("<tr><td>mode</td><td>continuous</td><td>discontinuous</td></tr>"),
              std::string::npos);
    EXPECT_NE(range.find("Worst point: <strong>" + build["worst"].get<std::string>() + "</strong>"),
              std::string::npos);
    // Two different gaps: the length the build needs for this core and the value of the page's
    // zLg.
    EXPECT_NE(range.find("the core needs " + shown(build["gap"]["length"]) + " mm"), std::string::npos);
    EXPECT_NE(range.find("the page's zLg is " + shown(build["gap"]["page"]) + " mm"), std::string::npos);
    // The loss trade-off draws each point's total loss over the sweep, keyed in the legend.
    const auto plot = html.find("id=\"plot-losses\"");
    ASSERT_NE(plot, std::string::npos);
    const std::string svg = html.substr(plot, html.find("</svg>", plot) - plot);
    for (const std::string point : {"low-line", "high-line"}) {
        // Captures the coordinates of the first line with the point's class, so that its length
        // can be checked.
        const std::regex series("<polyline points=\"([^\"]*)\" class=\"series loss-" + point + "\"");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(svg, m, series)) << point;
        // With a blank between points, ten blanks mean at least eleven points.
        EXPECT_GE(count(m[1], " "), 10u) << point << ": a line over the sweep";
        EXPECT_EQ(count(svg, "class=\"series loss-" + point + "\""), 2u) << point << ": the line and its key";
    }
    EXPECT_NE(svg.find(">total, low line</text>"), std::string::npos);
    EXPECT_NE(svg.find(">total, high line</text>"), std::string::npos);
}

TEST_F(CliReport, AnUnwritableFileIsExitOneWithTheReasonAndLeavesNoPart) {
    // The two targets fail for different reasons: one lies in a directory that does not exist, the
    // other is itself a directory.
    std::filesystem::create_directory(dir_ / "taken");
    for (const std::string& file : {path("missing/r.html"), path("taken")}) {
        const CliRun run = runCli({"ssr", "design", "--report", file});
        // A file that cannot be written gives status 1, while wrong usage gives 2.
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.starts_with("varnesk-cli: cannot write '" + file + "': ")) << run.err;
    }
    // The one entry left is the directory "taken", so neither run left a partial file and the
    // missing directory was not created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()),
              1);
}

TEST_F(CliReport, TakesOneDesignOnly) {
    // Three ways of running that do not give a single design, and an empty file name.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"psr", "--batch", "design", "--report", path("r.html")},
          std::vector<std::string>{"psr", "--sweep", "Vor=60:100:5", "design", "--report", path("r.html")},
          std::vector<std::string>{"psr", "--fields", "--report", path("r.html")},
          std::vector<std::string>{"psr", "--report", ""}}) {
        // Every run gets the rows as input, though they are meant for the batch case.
        const CliRun run = runCli(args, "Vo\n5\n");
        EXPECT_EQ(run.status, 2) << args[1];
        // Nothing may be printed, so the refusal has to come before any design is written.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("--report"), std::string::npos) << run.err;
    }
    // All the refused runs that name a file name this one, so a single check after the loop covers
    // them.
    EXPECT_FALSE(std::filesystem::exists(path("r.html")));
}

} // namespace
} // namespace varnesk::test
