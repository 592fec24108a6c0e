// The design report built from a design run through the core: sections, plots, escaping, the
// sweep behind the first plot, and the atomic file write.

#include "atomicfile.h"
#include "design/sweep.h"
#include "designreport.h"
#include "htmltext.h"
#include "number/numbertext.h"
#if VARNESK_WITH_SIMULATION
#include "simulationreport.h"
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <tuple>
#include <unistd.h>

namespace varnesk::report {
namespace {

// Keeps one string for each field of a page, indexed by FieldId, and starts from the page's
// defaults. Tests hand it straight to chains and sweeps, with no DesignSession in between, and a
// plain copy of it serves as a snapshot to compare with later.
class Texts final : public FieldTexts {
  public:
    // The vector gets its size in the initialiser list because resetToDefaults is handed *this in
    // the body, and setText assigns to an element that must already exist.
    explicit Texts(const PageSpec& page) : texts_(page.fields.size()) { resetToDefaults(page, *this, dot); }
    std::string text(FieldId field) const override { return texts_[field]; }
    void setText(FieldId field, std::string_view text) override { texts_[field].assign(text); }
    static constexpr DecimalSymbol dot{};

  private:
    std::vector<std::string> texts_;
};

// A design as the command-line tool makes it: texts typed, then the words pressed in order.
struct Design {
    DesignSession session;

    Design(const PageSpec& page, const std::vector<std::pair<std::string, std::string>>& set,
           const std::vector<std::string_view>& words)
        : session(page, Texts::dot) {
        // Explaining is switched on before any word is pressed, because the section test later
        // walks session.explanations() for the steps those presses ran.
        session.setExplaining(true);
        for (const auto& [name, text] : set)
            session.setText(page.id(name), text);
        for (std::string_view word : words)
            session.press(word);
    }

    const FieldTexts& texts() const { return session.texts(); }
    // A new DesignRecord is built from the session on each call, so one design can be reported
    // under different CheckOptions without pressing its words again.
    std::string report(const CheckOptions& options = {}) const {
        return designReport(DesignRecord(session, options));
    }
};

// Counts occurrences that do not overlap: "aa" is found once in "aaa". The text sought must not be
// empty, since the search resumes at at + what.size() and would then stay on the same place for
// ever.
std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// What a self-contained page must not hold: anything that loads or runs.
void expectSelfContained(const std::string& html) {
    // These are plain substring searches over the whole page, visible text included. A page
    // showing src= as escaped text would be counted too, which is why this helper does not suit
    // the escaping test; that one looks for opening tags instead.
    for (std::string_view banned : {"<script", "<link", "<img", "<iframe", "<object", "<embed",
                                    "src=", "href=", "url(", "@import", "@font-face", "javascript:"})
        EXPECT_EQ(count(html, banned), 0u) << banned;
    // The only address is the SVG namespace's name, which no browser fetches.
    EXPECT_EQ(count(html, "://"), count(html, "xmlns=\"http://www.w3.org/2000/svg\""));
}

// One page after a series of presses. The mustShow strings are searched for in the raw HTML, so
// one containing markup characters would have to be written in its escaped form.
struct Case {
    std::string_view page;
    std::vector<std::string_view> words;
    // Two plots are expected while nothing has been calculated, three after design, choose and
    // verify.
    std::size_t plots;
    std::vector<std::string_view> mustShow;
};

TEST(DesignReport, SectionsPlotsAndNothingFromOutside) {
    const std::vector<Case> cases = {
        {"psr", {}, 2, {"No calculation ran.", "The verification has not run"}},
        {"ssr", {}, 2, {"No calculation ran."}},
        {"psr",
         {"design", "choose", "verify"},
         3,
         {"2 × 0.45 × 2 / 3.19548872180451 / 0.9", "zIo", "constant-current point"}},
        {"ssr",
         {"design", "choose", "verify"},
         3,
         {"bmocp-saturation", "over-current point", "ripple factor"}},
    };
    for (const Case& c : cases) {
        const PageSpec& page = *findPage(c.page);
        SCOPED_TRACE(std::string(c.page) + " after " + std::to_string(c.words.size()) + " words");
        const Design d(page, {}, c.words);
        // ASSERT leaves the whole test function, so a stop in one case also ends the cases after
        // it. The plot counts and texts below describe a run that went through to its end.
        ASSERT_TRUE(d.session.stops().empty());
        const std::string html = d.report();
        EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"en\">"));
        EXPECT_TRUE(html.ends_with("</html>\n"));
        for (std::string_view id : {"requirements", "results", "checks", "stops", "plots"})
            EXPECT_EQ(count(html, "<section id=\"" + std::string(id) + "\">"), 1u) << id;
        // The opening and closing tags are counted apart and must both match, so a plot cut off
        // before its end tag shows up here.
        EXPECT_EQ(count(html, "<svg "), c.plots);
        EXPECT_EQ(count(html, "</svg>"), c.plots);
        EXPECT_EQ(count(html, "@media print"), 1u);
        EXPECT_EQ(count(html, "size: A4"), 1u);
        EXPECT_NE(html.find("Page <b>" + std::string(page.title) + "</b> · Varnesk "), std::string::npos);
        for (std::string_view s : c.mustShow)
            EXPECT_NE(html.find(s), std::string::npos) << s;
        // Every input with its caption, meaning and text.
        for (const FieldSpec& f : page.fields) {
            if (f.kind != FieldKind::input)
                continue;
            // Name, caption, meaning and text must stand in adjoining cells of one row. The
            // caption and quantity are matched in escaped form but the field's text as it is,
            // which works as long as these inputs hold no markup characters.
            EXPECT_NE(html.find("<td class=\"name\">" + std::string(f.name) + "</td><td>" +
                                escaped(f.caption) + "</td><td class=\"meaning\">" + escaped(f.quantity) +
                                "</td><td class=\"num\">" + d.texts().text(page.id(f.name)) + "</td>"),
                      std::string::npos)
                << f.name;
        }
        // Every step that ran, with its numbers.
        for (const StepExplanation& e : d.session.explanations())
            EXPECT_NE(html.find(escaped(e.formulaWithTexts())), std::string::npos);
        expectSelfContained(html);
    }
}

// The flux plot's bars take the level of the checks that fire on their field: red for an error,
// amber for a warning, plain otherwise, wherever they stand against the limits drawn across it.
TEST(DesignReport, FluxBarsAreColouredByTheChecksThatFireOnThem) {
    using Bars = std::vector<std::pair<std::string, std::string>>; // field, class
    // Bars are compared as an ordered list, so a missing, extra or misplaced bar fails as well as
    // a wrong class. On psr, for example, design alone gives one bar, Bm; zBm joins it once verify
    // has run or a text has been typed into it.
    const struct {
        std::string_view page;
        std::vector<std::pair<std::string, std::string>> set;
        std::vector<std::string_view> words;
        Bars bars;
    } cases[] = {
        {"psr", {}, {"design", "choose", "verify"}, {{"Bm", "bar"}, {"zBm", "bar"}}},
        {"psr", {{"Bm", "3600"}}, {"design"}, {{"Bm", "bar warning"}}},
        {"psr", {{"Bm", "22556"}}, {"design"}, {{"Bm", "bar error"}}},
        {"ssr", {}, {"design"}, {{"Bmax", "bar"}, {"Bmocp", "bar warning"}}},
        // Bmocp above the 3500 Gs flux limit drawn, below saturation: no check fires on it.
        {"ssr", {{"Iocp", "5.4"}}, {"design"}, {{"Bmax", "bar"}, {"Bmocp", "bar"}}},
        {"ssr", {{"Bmax", "5000"}}, {"design"}, {{"Bmax", "bar error"}, {"Bmocp", "bar error"}}},
        // A result typed is a value of the design as the checks judge it: its bar shows.
        {"psr", {{"zBm", "3600"}}, {"design"}, {{"Bm", "bar warning"}, {"zBm", "bar warning"}}},
    };
    // Matches three neighbouring elements: the bar's rectangle, a text that is skipped, and the
    // text with the field's name. Group 1 is the full class, such as "bar warning", and group 2
    // the field. The class has to be the rectangle's last attribute and a single newline must
    // separate the elements; if the plot is written differently, no bar is found and the lists
    // come out empty.
    const std::regex bar(
        "<rect [^>]*class=\"(bar[^\"]*)\"/>\n<text [^>]*>[^<]*</text>\n<text [^>]*>([^<]*)</text>");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + ::testing::PrintToString(c.set));
        const Design d(*findPage(c.page), c.set, c.words);
        const std::string html = d.report();
        const auto from = html.find("id=\"plot-flux\"");
        ASSERT_NE(from, std::string::npos);
        // Cut at the first closing tag after the id, so that bars of a later plot cannot be taken
        // for flux bars. It is a named string because the regex iterators point into it during the
        // loop.
        const std::string svg = html.substr(from, html.find("</svg>", from) - from);
        Bars bars;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it)
            bars.emplace_back((*it)[2], (*it)[1]);
        EXPECT_EQ(bars, c.bars);
    }
}

TEST(DesignReport, ListsTheCheckParametersOfItsPageAtTheirValues) {
    const Design d(ssrPage(), {}, {"design"});
    std::string html = d.report();
    const auto rating =
        html.find("<tr><td class=\"name\">switchRating</td><td class=\"num\">650 V</td><td title=\"a "
                  "common drain-source rating");
    ASSERT_NE(rating, std::string::npos);
    // The tooltip is matched by its opening words only. To show that the description follows it
    // directly, the position where the closing quote and description were found must equal the
    // first closing quote after the title attribute opens. Text slipped in between would make the
    // two positions differ.
    EXPECT_EQ(
        html.find("\">The switching transistor&#39;s voltage rating that the checks compare with</td></tr>",
                  rating),
        html.find("\">", html.find("<td title=", rating)));
    EXPECT_NE(html.find("<td class=\"name\">boundaryBand</td><td class=\"num\">0.005</td>"),
              std::string::npos);
    EXPECT_EQ(html.find("<td class=\"name\">vorLowest</td>"), std::string::npos); // no SSR check uses it

    // The design is not run again: d keeps its session and only the options change. An altered
    // parameter must show its default beside it, and be named in a line of its own.
    CheckOptions options;
    options.set("switchRating", 800);
    html = d.report(options);
    EXPECT_NE(html.find("<td class=\"num\">800 V (default 650 V)</td>"), std::string::npos);
    EXPECT_NE(html.find(" · switch rating 800 V</p>"), std::string::npos);
}

TEST(DesignReport, ShowsTheStopAndTheChecksOfTheDesign) {
    // With both voltages at zero the design chain cannot get past n, so the single press leaves a
    // single stop.
    const Design d(ssrPage(), {{"Vo", "0"}, {"Vf", "0"}}, {"design"});
    ASSERT_EQ(d.session.stops().size(), 1u);
    const std::string html = d.report();
    EXPECT_NE(html.find("<li class=\"stop\">design stopped at n: "), std::string::npos);
    EXPECT_NE(html.find("<span class=\"stop\">stopped: "), std::string::npos);
    // The check row is looked for in a second design with default inputs, one that runs through
    // and whose Bmocp draws the same warning that colours its bar in the flux test.
    const Design ssr(ssrPage(), {}, {"design"});
    const std::string checked = ssr.report();
    EXPECT_NE(checked.find("<td class=\"level\">warning</td><td>bmocp-saturation</td><td>Bmocp</td>"),
              std::string::npos);
}

TEST(DesignReport, EveryFieldTextIsShownAsTheCharactersItHolds) {
    // A text in an input (shown in the requirements and the explanations) and in a check's message.
    const std::string hostile = "<script>alert(1)</script>";
    for (const PageSpec* page : allPages()) {
        SCOPED_TRACE(page->key);
        const Design d(*page, {{"Vf", hostile}, {"Vor", "\"'><img src=x onerror=alert(1)>&amp;"}},
                       {"design"});
        const std::string html = d.report();
        EXPECT_EQ(count(html, "<script"), 0u);
        EXPECT_EQ(count(html, "<img"), 0u);
        EXPECT_GE(count(html, "&lt;script&gt;alert(1)&lt;/script&gt;"), 2u); // requirements and explanation
        // The typed text already ends in an entity, and its ampersand must be escaped again: &amp;
        // becomes &amp;amp;, so that a reader sees the five characters that were typed.
        EXPECT_NE(html.find("&quot;&#39;&gt;&lt;img src=x onerror=alert(1)&gt;&amp;amp;"), std::string::npos);
        // Both sides are booleans: "the message is absent" must differ from "the page plans a
        // sweep". Vor holds no number here, so a page whose sweep span is above zero has to show
        // the message, and one with a span of zero must not.
        EXPECT_NE(html.find("No reflected-voltage sweep") == std::string::npos, page->report.sweep.span > 0);
    }
}

TEST(HtmlText, EscapesMarkupAndReplacesWhatIsNoText) {
    // The replacement is U+FFFD, EF BF BD in UTF-8. A well-formed control character gives one,
    // even when it is two bytes long like C2 85, whereas malformed input gives one per byte, hence
    // three for the surrogate. The string with the NUL needs its explicit length of 5, or it would
    // end after "nul".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;"},
        {"宋体 Ω ² 𝄞", "宋体 Ω ² 𝄞"},
        {"tab\tline\n", "tab\tline\n"},
        {std::string("nul\0x", 5), "nul\xEF\xBF\xBDx"},
        {"\x1B[31m", "\xEF\xBF\xBD[31m"},
        {"\x7F", "\xEF\xBF\xBD"},
        {"\xC2\x85", "\xEF\xBF\xBD"},                             // C1 control
        {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // not UTF-8
        {"\xC3", "\xEF\xBF\xBD"},                                 // cut short
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
        {"\xC0\xBC", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // an overlong '<'
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(escaped(in), out) << in;
}

TEST(DesignSweep, RunsTheDesignChainOverThePlannedRange) {
    struct SweepCase {
        const PageSpec* page;
        double from, to, own;
    };
    for (const SweepCase& c : {SweepCase{&psrPage(), 60, 100, 85}, SweepCase{&ssrPage(), 89, 129, 109}}) {
        SCOPED_TRACE(c.page->key);
        Texts texts(*c.page);
        // Taken before the sweep, which is handed the same texts, to show below that trying out
        // other values leaves every field as it was.
        const Texts before = texts;
        const Sweep s = sweepDesign(*c.page, texts, Texts::dot);
        ASSERT_TRUE(s.problem.empty()) << s.problem;
        ASSERT_EQ(s.x.size(), 41u); // the page's own value is a grid point
        // The ends and the page's own value are compared exactly, with no tolerance. With 41
        // points over a span of 40 an even step is 1, which puts 85 at index 25 of 60 to 100, and
        // 109 at index 20 of 89 to 129.
        EXPECT_EQ(s.x.front(), c.from);
        EXPECT_EQ(s.x.back(), c.to);
        EXPECT_EQ(s.own, c.own);
        for (FieldId i = 0; i < c.page->fields.size(); ++i)
            EXPECT_EQ(texts.text(i), before.text(i));
        // At the page's own value the sweep gives what the design button gives.
        c.page->chain("design")->run(texts, Texts::dot);
        // Gives the own value's index by exact comparison. It stays within s.y[k] because the size
        // of 41 asserted above means that no extra point was needed; were the value absent, the
        // index would be one past the end.
        const auto at = static_cast<std::size_t>(std::find(s.x.begin(), s.x.end(), c.own) - s.x.begin());
        // y[k] belongs to the k-th series of the page's plan and runs parallel to x. The
        // comparisons after this loop use y[0] and y[2] by place, so reordering the plan's series
        // changes which curves they judge.
        for (std::size_t k = 0; k < c.page->report.sweep.series.size(); ++k)
            EXPECT_EQ(s.y[k][at],
                      readNumber(texts.text(c.page->id(c.page->report.sweep.series[k])), Texts::dot));
        // A higher reflected voltage: lower peak current, higher switch voltage.
        EXPECT_GT(*s.y[0].front(), *s.y[0].back());
        EXPECT_LT(*s.y[2].front(), *s.y[2].back());
    }
}

TEST(DesignSweep, AnOwnValueOffTheGridIsAddedAndAStoppedChainLeavesGaps) {
    Texts texts(psrPage());
    // 77.7 falls between the whole-number grid points 77 and 78, so the grid of 41 grows to 42 and
    // the new point has to be inserted in order, not appended.
    texts.setText(psrPage().id("Vor"), "77.7");
    Sweep s = sweepDesign(psrPage(), texts, Texts::dot);
    ASSERT_EQ(s.x.size(), 42u);
    EXPECT_TRUE(std::is_sorted(s.x.begin(), s.x.end()));
    EXPECT_NE(std::find(s.x.begin(), s.x.end(), 77.7), s.x.end());

    // An unreadable input other than the swept one stops the chain at each point: the series stay
    // in place but hold no values. When the swept field itself cannot be read, as with the empty
    // Vor below, the sweep reports a problem instead.
    texts.setText(psrPage().id("Io"), "x");
    s = sweepDesign(psrPage(), texts, Texts::dot);
    for (const auto& series : s.y)
        for (const auto& v : series)
            EXPECT_FALSE(v.has_value());
    Texts ssr(ssrPage());
    ssr.setText(ssrPage().id("Vor"), "");
    EXPECT_EQ(sweepDesign(ssrPage(), ssr, Texts::dot).problem, "Vor does not read as a number");
}

TEST(ReportPlan, NamesFieldsOfItsPageAndDrawsTheChecksOwnLimits) {
    for (const PageSpec* page : allPages()) {
        SCOPED_TRACE(page->key);
        const ReportPlan& plan = page->report;
        EXPECT_EQ(page->field(page->id(plan.sweep.field)).kind, FieldKind::input);
        // A plotted series must be the result of a step in the design chain, since that chain is
        // what the sweep runs at each point.
        for (std::string_view name : plan.sweep.series)
            EXPECT_TRUE(page->chain("design")->stepWriting(page->id(name)));
        for (const FluxBar& b : plan.flux)
            EXPECT_TRUE(page->find(b.field)) << b.field;
        for (const DeviationPair& d : plan.deviations)
            EXPECT_TRUE(page->find(d.designed) && page->find(d.chosen)) << d.designed;
        // Each limit drawn is where its check starts to fire.
        for (const PlotLimit& l : plan.fluxLimits) {
            const auto found = std::find_if(page->checks.begin(), page->checks.end(),
                                            [&](const CheckSpec& c) { return c.id == l.check; });
            ASSERT_NE(found, page->checks.end()) << l.check;
            // The lambda below supplies a single field value, so it can judge only a check that
            // reads exactly one field.
            ASSERT_EQ(found->fields.size(), 1u);
            const CheckOptions defaults;
            const double limit = defaults.value(l.parameter);
            // Calls the check as the plot's limit assumes: the field's value first, then the
            // default of each parameter in parameterIds order. The check receives a bare pointer,
            // so both order and number must match what it reads.
            const auto fires = [&](double value) {
                std::vector<double> values{value};
                for (const std::size_t p : found->parameterIds)
                    values.push_back(defaults.value(p));
                return found->fires(values.data());
            };
            // Probes just below and just above the limit: for 3500, the check must stay quiet at
            // 3496.5 and fire at 3503.5. What happens exactly on the limit is left open.
            EXPECT_FALSE(fires(limit * 0.999)) << l.check;
            EXPECT_TRUE(fires(limit * 1.001)) << l.check;
        }
    }
}

TEST(ExplainAsShown, AgreesWithTheRunAndTellsAnEditAfterIt) {
    for (const PageSpec* page : allPages()) {
        SCOPED_TRACE(page->key);
        Texts texts(*page);
        std::vector<StepExplanation> ran;
        // The run has to come first: it writes the results into texts, and explainAsShown then
        // works from the texts as they stand. With nothing edited in between, both must tell the
        // same steps.
        runExplained(*page->chain("design"), texts, Texts::dot, ran);
        const auto shown = explainAsShown(*page->chain("design"), texts, Texts::dot);
        ASSERT_EQ(shown.size(), ran.size());
        for (std::size_t i = 0; i < ran.size(); ++i) {
            EXPECT_EQ(shown[i].operands, ran[i].operands);
            EXPECT_EQ(shown[i].text, ran[i].text);
        }
        // With a dot as the decimal symbol "0,1" does not read as a number, so the explanation
        // ends in a stop that names Vf, although the results of the earlier run are still in the
        // other fields.
        texts.setText(page->id("Vf"), "0,1");
        const auto stopped = explainAsShown(*page->chain("design"), texts, Texts::dot);
        ASSERT_EQ(stopped.size(), 1u);
        ASSERT_TRUE(stopped[0].stop);
        EXPECT_EQ(stopped[0].stop->operand, "Vf");
    }
}

// Gives each test a folder of its own under the system's temporary directory, named after the seed
// and the test. That name can recur in a later run, so leftovers are removed before the folder is
// made; the entry counts rely on starting from an empty one.
class AtomicFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("varnesk-report-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Reads in binary so that bytes are compared unchanged. A file that cannot be opened reads as
    // an empty string, not as an error.
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts what lies directly in the folder, a subfolder as one entry, which is how a temporary
    // file left beside the target is noticed.
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()));
    }
    std::filesystem::path dir_;
};

TEST_F(AtomicFile, ReplacesTheWholeFileAndLeavesNothingBeside) {
    const auto file = dir_ / "r.html";
    writeFileAtomically(file.string(), "first");
    // A mebibyte over five bytes: the old content must be gone completely and the new one
    // complete.
    writeFileAtomically(file.string(), std::string(1 << 20, 'x'));
    EXPECT_EQ(read(file), std::string(1 << 20, 'x'));
    EXPECT_EQ(entries(), 1u);
    // A new file's mode comes from the umask, so this expects the test to run under one that
    // leaves others their read bit, as 022 does.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::others_read);
}

TEST_F(AtomicFile, AFailedWriteNamesTheFileAndLeavesTheOldOne) {
    // The file "inside" plays two parts: used as a folder in a path it provokes "Not a directory",
    // and its content and its folder's entry count show afterwards that the failed writes changed
    // nothing.
    std::filesystem::create_directory(dir_ / "taken");
    writeFileAtomically((dir_ / "taken" / "inside").string(), "old");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {(dir_ / "missing" / "r.html").string(), "No such file or directory"},
        {(dir_ / "taken" / "inside" / "r.html").string(), "Not a directory"},
        {"", "empty file name"},
    };
    for (const auto& [path, reason] : cases) {
        try {
            writeFileAtomically(path, "new");
            ADD_FAILURE() << path;
        } catch (const WriteError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
            if (!path.empty()) {
                EXPECT_NE(std::string(e.what()).find("'" + path + "'"), std::string::npos) << e.what();
            }
        }
    }
    EXPECT_EQ(read(dir_ / "taken" / "inside"), "old");
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "taken"),
                            std::filesystem::directory_iterator()),
              1);
}

// A destination that is no regular file is refused with what it is, and stays what it was,
// whether named or reached through a link; nothing is left beside it.
TEST_F(AtomicFile, RefusesADestinationThatIsNoRegularFile) {
    std::filesystem::create_directory(dir_ / "folder");
    // Opening a FIFO for writing normally blocks until a reader comes, so a writer that opened its
    // target before looking at its type would hang on this case.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir_ / "socket").string();
    // The path must be strictly shorter than sun_path to leave room for strcpy's terminating NUL.
    // The array is small, about a hundred bytes, so a long temporary directory ends the test here.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_symlink(dir_ / "fifo", dir_ / "to-fifo");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    std::vector<std::tuple<std::string, std::filesystem::file_type, std::string>> cases = {
        {(dir_ / "folder").string(), std::filesystem::file_type::directory, "a folder"},
        {(dir_ / "fifo").string(), std::filesystem::file_type::fifo, "a pipe (FIFO)"},
        {(dir_ / "to-fifo").string(), std::filesystem::file_type::fifo, "a pipe (FIFO)"},
        {socketPath, std::filesystem::file_type::socket, "a socket"},
        {"/proc/self/fd/" + std::to_string(pipeEnds[1]), std::filesystem::file_type::fifo, "a pipe (FIFO)"},
    };
    // A device of the private folder, where this process may make one (as root): a fault here
    // must never replace a device of the system's own, such as /dev/null.
    if (::mknod((dir_ / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        cases.emplace_back((dir_ / "device").string(), std::filesystem::file_type::character, "a device");
    for (const auto& [path, type, kind] : cases) {
        try {
            writeFileAtomically(path, "new");
            ADD_FAILURE() << path;
        } catch (const WriteError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "cannot write '" + path + "': it is " + kind + ", not a regular file");
        }
        // status follows links, so the case named through to-fifo is also expected to report a
        // FIFO.
        EXPECT_EQ(std::filesystem::status(path).type(), type) << path;
    }
    for (const int fd : {listening, pipeEnds[0], pipeEnds[1]})
        ::close(fd);
    // Every case but the /proc one has an entry in the folder: folder, fifo, to-fifo and socket
    // make 4 for 5 cases, or 5 for 6 with the device. Closing the socket does not remove its file,
    // so the count still includes it.
    EXPECT_EQ(entries(), cases.size() - 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder"));
}

// A link is written through: the file it leads to (relative to the link's folder, through a
// second link, or not there yet) gets the content, and every link stays a link.
TEST_F(AtomicFile, WritesThroughALinkAndKeepsTheLink) {
    std::filesystem::create_directory(dir_ / "real");
    writeFileAtomically((dir_ / "real" / "design.varnesk").string(), "old");
    // A relative target is resolved from the folder holding the link, here dir_, and not from the
    // process's working directory.
    std::filesystem::create_symlink("real/design.varnesk", dir_ / "link");
    std::filesystem::create_symlink("link", dir_ / "link-to-link");
    std::filesystem::create_symlink("real/new.varnesk", dir_ / "dangling");
    for (const char* name : {"link", "link-to-link", "dangling"}) {
        // The content written is the link's own name, which shows who wrote last: design.varnesk
        // receives "link" and then "link-to-link", while new.varnesk is created with "dangling".
        writeFileAtomically((dir_ / name).string(), name);
        EXPECT_TRUE(std::filesystem::is_symlink(dir_ / name)) << name;
    }
    // An open file that no folder names any longer, reached through /proc, is not made again
    // under the name its link shows.
    const int open = ::open((dir_ / "real" / "gone").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(open, 0);
    std::filesystem::remove(dir_ / "real" / "gone");
    // For a removed file, the /proc link shows the old path with " (deleted)" added. Following
    // that text would create a file of that name, which the count of two entries in "real" would
    // reveal.
    EXPECT_THROW(writeFileAtomically("/proc/self/fd/" + std::to_string(open), "new"), WriteError);
    ::close(open);
    EXPECT_EQ(read(dir_ / "real" / "design.varnesk"), "link-to-link");
    EXPECT_EQ(read(dir_ / "real" / "new.varnesk"), "dangling");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "real"),
                            std::filesystem::directory_iterator()),
              2);
}

// A file saved over keeps its mode (a private design stays private), whatever the umask; a new
// file gets the umask's.
TEST_F(AtomicFile, AFileSavedOverKeepsItsMode) {
    const auto file = dir_ / "private.varnesk";
    // The umask belongs to the whole process, so the previous one is kept and put back at the end.
    // Under 022 a new file gets 0666 less 022, that is 0644.
    const mode_t mask = ::umask(022);
    writeFileAtomically(file.string(), "old");
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0644));
    // None of these modes equals the 0644 that the umask would give, so a mode lost in saving is
    // noticed. 0444 also shows that a file without write permission can be saved over.
    for (const unsigned mode : {0600u, 0640u, 0444u}) {
        std::filesystem::permissions(file, std::filesystem::perms(mode));
        writeFileAtomically(file.string(), "new");
        EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(mode))
            << std::oct << mode;
    }
    ::umask(mask);
    EXPECT_EQ(read(file), "new");
}

#if VARNESK_WITH_SIMULATION
TEST(SimulationReport, EachWaveformPanelIsScaledToItsOwnWaveform) {
    // Ramps of 0.5 A in the primary, 8 A in the secondary and 400 V at the drain: each panel's
    // axis, read from its tick labels, reaches just past its own peak.
    PointSimulation p;
    p.netlist.point = "low line";
    p.calculated.Ipk = 0.5;
    p.calculated.drainPeak = 400;
    Waveforms& w = p.lastPeriods;
    // The 31 samples, 1 µs apart, form three ramps of ten and the start of a fourth. share runs
    // from 0 to 9/9, so the primary and drain reach their full peaks at i = 9, and the secondary
    // its 8 A at i = 0.
    for (int i = 0; i <= 30; ++i) {
        const double share = (i % 10) / 9.0;
        w.time.push_back(i * 1e-6);
        w.primary.push_back(0.5 * share);
        w.secondary.push_back(8 * (1 - share));
        w.drain.push_back(400 * share);
    }
    const SimulationOutcome outcome{{p}, {}, {}, {}};
    const std::string html = simulationSection(outcome, DecimalSymbol());
    const auto figure = html.find("id=\"figure-simulation-1\"");
    ASSERT_NE(figure, std::string::npos);
    const std::regex label(R"(<text[^>]*>([^<]*)</text>)");
    std::vector<double> ticks;
    std::map<std::string, double> highest;
    // Walks the labels from the figure onwards and gathers the numeric ones until a caption in (A)
    // or (V) claims them. Ticks of 0, 0.3 and 0.6 before "primary (A)", for instance, would record
    // 0.6; labels that are neither are passed over.
    for (auto it =
             std::sregex_iterator(html.begin() + static_cast<std::ptrdiff_t>(figure), html.end(), label);
         it != std::sregex_iterator(); ++it) {
        const std::string text = (*it)[1];
        if (text.ends_with("(A)") || text.ends_with("(V)")) {
            // The caption follows its panel's ticks.
            highest[text] = ticks.empty() ? 0 : *std::ranges::max_element(ticks);
            ticks.clear();
        } else if (const ReadResult r = parseNumber(text, DecimalSymbol()); r.status == ReadStatus::ok) {
            ticks.push_back(r.value);
        }
    }
    const std::pair<const char*, double> peaks[] = {
        {"primary (A)", 0.5}, {"secondary (A)", 8}, {"drain (V)", 400}};
    for (const auto& [caption, peak] : peaks) {
        // Checked first because operator[] would quietly add a missing caption with the value 0.
        ASSERT_TRUE(highest.contains(caption)) << caption;
        EXPECT_GE(highest[caption], peak) << caption;
        // The top tick may lie between the peak and half as much again: 0.5 to 0.75, 8 to 12 and
        // 400 to 600. An axis shared by both currents would reach at least 8 and fail for the
        // primary.
        EXPECT_LE(highest[caption], 1.5 * peak) << caption;
    }
}
#endif

} // namespace
} // namespace varnesk::report
