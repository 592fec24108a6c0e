// Finding fields and reading errors: the field list, suggestions for misspelt names, the field
// of an unreadable text, units in the JSON and English captions in the table.

#include "clirun.h"

#include "model/page.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace varnesk::test {
namespace {

using Json = nlohmann::ordered_json;

// The cells of a table line, which two or more blanks set apart.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t gap = line.find("  ", start);
        // In the last cell gap is npos, and the huge length simply takes the rest of the line. For
        // "Vo  input" the first pass takes 2 characters from 0, and the second starts at 4. A
        // single blank stays inside its cell.
        result.push_back(line.substr(start, gap - start));
        if (gap == std::string::npos)
            break;
        // After trailing blanks this gives npos, which ends the loop without adding an empty cell.
        start = line.find_first_not_of(' ', gap);
    }
    return result;
}

// The terminal column where the text starts in the line: wide CJK characters take two.
std::size_t columnOf(const std::string& line, std::string_view text) {
    // When the text is not in the line, find gives npos and the result is the width of the whole
    // line.
    const std::string before = line.substr(0, line.find(text));
    std::size_t column = 0;
    // Counts UTF-8 lead bytes and skips continuation bytes. A lead byte from 0xE0 up starts a
    // sequence of three or four bytes and is taken as wide, so "输出" counts 4, while "mm²" counts 3
    // because ² has only two bytes.
    for (std::size_t i = 0; i < before.size(); ++i)
        if ((static_cast<unsigned char>(before[i]) & 0xC0) != 0x80)
            column += static_cast<unsigned char>(before[i]) >= 0xE0 ? 2 : 1;
    return column;
}

std::string kindName(FieldKind kind) {
    return kind == FieldKind::input ? "input" : kind == FieldKind::result ? "result" : "editable result";
}

TEST(CliFields, JsonListsEveryFieldWithKindUnitDefaultAndBothCaptions) {
    for (const PageSpec* page : allPages()) {
        SCOPED_TRACE(page->key);
        const CliRun run = runCli({std::string(page->key), "--fields", "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        const Json list = Json::parse(run.out);
        // Has to stop the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(list.size(), page->fields.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const FieldSpec& f = page->fields[i];
            // The unit and aliases are copied from the output itself, so this comparison does not
            // judge their values; the picked entries after the loop do. The keys of an
            // ordered_json object are compared in order too.
            EXPECT_EQ(list[i], (Json{{"name", f.name},
                                     {"kind", kindName(f.kind)},
                                     {"unit", list[i]["unit"]},
                                     {"default", f.defaultText},
                                     {"caption", f.caption},
                                     {"englishCaption", f.englishCaption},
                                     {"meaning", f.quantity},
                                     {"aliases", list[i]["aliases"]}}));
        }
    }
    // The numbers below are positions in the page's field list, counted from 0, so adding or
    // moving a field shifts them.
    const Json ssr = Json::parse(runCli({"ssr", "--fields", "--json"}).out);
    EXPECT_EQ(ssr[12]["name"], "Ae");
    EXPECT_EQ(ssr[12]["unit"], "mm²");
    EXPECT_EQ(ssr[28]["kind"], "editable result");    // Rdown
    EXPECT_EQ(ssr[8]["aliases"], Json::array({"η"})); // ef
    EXPECT_EQ(ssr[0]["aliases"], Json::array());
    // Defaults in the notation they are typed in.
    EXPECT_EQ(Json::parse(runCli({"psr", "--fields", "--json", "--decimal-symbol=,"}).out)[2]["default"],
              "26,5");
}

TEST(CliFields, TableHasAHeaderAndALineAField) {
    const CliRun run = runCli({"psr", "--fields"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = lines(run.out);
    // The header is row 0, so row i belongs to field i - 1: Vo is row 3 here and entry 2 in the
    // JSON list.
    ASSERT_EQ(rows.size(), psrPage().fields.size() + 1);
    EXPECT_TRUE(rows[0].starts_with("NAME")) << rows[0];
    // Captions hold single blanks, which is why the table sets cells apart with two or more and
    // cells splits only there.
    EXPECT_EQ(cells(rows[3]),
              (std::vector<std::string>{"Vo", "input", "V", "26.5", "输出恒压点：(Vo)",
                                        "output voltage in constant-voltage operation", "-"}));
    EXPECT_EQ(cells(rows[12]).back(), "Vth_oc");
    // Every row's caption starts in the same column of the terminal.
    const std::size_t captionColumn = rows[0].find("CAPTION");
    // Units such as mm² and KΩ take more bytes than terminal columns, so a byte offset would
    // differ between rows that line up on screen.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(columnOf(rows[i], psrPage().fields[i - 1].caption), captionColumn) << rows[i];
    const std::vector<std::string> english = lines(runCli({"psr", "--fields", "--language=en"}).out);
    EXPECT_EQ(cells(english[28])[4], "Lower feedback resistor: (20K~100K)"); // Rdown
    // Rdown is an input on this page but an editable result on ssr, so the kind belongs to the
    // page and not to the name.
    EXPECT_EQ(cells(english[28])[1], "input");

    // --fields takes neither an item nor the batch mode beside it, and the message has to name the
    // option.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"psr", "--fields", "design"}, {"psr", "--fields", "--batch"}}) {
        const CliRun bad = runCli(args);
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_NE(bad.err.find("--fields"), std::string::npos) << bad.err;
    }
    const CliRun help = runCli({"--help"});
    EXPECT_NE(help.out.find("varnesk-cli PAGE --fields"), std::string::npos);
}

// One command line and the message it must give. The message is compared whole, so a case that
// ends without "did you mean" also shows that no name was suggested.
struct SuggestionCase {
    std::vector<std::string> args;
    std::string message; // the whole message on standard error, after "varnesk-cli: "
};

TEST(CliSuggestions, MisspeltNamesGetTheNamesTheyMayMean) {
    // Covers fields, items and pages. Names that differ only in case are not accepted but do get a
    // suggestion, names equally near are all offered, and a name too short or too far from the
    // others gets none.
    const SuggestionCase cases[] = {
        {{"psr", "Voo=5"}, "page psr has no field 'Voo'; did you mean 'Vo'?"},
        {{"psr", "vo=5"}, "page psr has no field 'vo'; did you mean 'Vo'?"},          // case only
        {{"psr", "IPEAK=1"}, "page psr has no field 'IPEAK'; did you mean 'Ipeak'?"}, // case only
        {{"psr", "Vthc=1"}, "page psr has no field 'Vthc'; did you mean 'Vthoc'?"},   // one dropped
        {{"psr", "efficeincy=1"}, "page psr has no field 'efficeincy'; did you mean 'efficiency'?"}, // swap
        {{"ssr", "Vth_ocp=1"}, "page ssr has no field 'Vth_ocp'; did you mean 'Vth_oc'?"},
        {{"ssr", "Vx=1"}, "page ssr has no field 'Vx'; did you mean 'Vo' or 'Vf'?"},    // equally near
        {{"psr", "Vacmn=90"}, "page psr has no field 'Vacmn'; did you mean 'Vacmin'?"}, // an alias
        {{"psr", "x=1"}, "page psr has no field 'x' (in 'x=1')"},                       // too short to guess
        {{"psr", "output=1"}, "page psr has no field 'output' (in 'output=1')"},        // nothing near
        {{"psr", "desing"},
         "unknown item 'desing': expected NAME=TEXT or one of clear, design, choose, verify, build, "
         "simulate; "
         "did you mean 'design'?"},
        {{"psr", "Verify"},
         "unknown item 'Verify': expected NAME=TEXT or one of clear, design, choose, verify, build, "
         "simulate; "
         "did you mean 'verify'?"},
        {{"psr", "calculate"},
         "unknown item 'calculate': expected NAME=TEXT or one of clear, design, choose, verify, build, "
         "simulate"},
        {{"ssr", "biuld"},
         "unknown item 'biuld': expected NAME=TEXT or one of clear, design, choose, verify, build, simulate; "
         "did you mean 'build'?"},
        {{"pssr"}, "unknown page 'pssr' (pages: psr, ssr); did you mean 'psr'?"},
        {{"PSR"}, "unknown page 'PSR' (pages: psr, ssr); did you mean 'psr'?"},
        {{"gap"}, "unknown page 'gap' (pages: psr, ssr)"}, // the tests' own page is not the tool's
    };
    for (const SuggestionCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "varnesk-cli: " + c.message + "\n");
    }
    // The same for a column of a batch.
    const CliRun batch = runCli({"psr", "--batch", "design"}, "Vo,Ioo\n1,2\n");
    EXPECT_EQ(batch.status, 2);
    EXPECT_NE(batch.err.find("unknown column 'Ioo': page psr has no such field; did you mean 'Io'?"),
              std::string::npos)
        << batch.err;
}

TEST(CliStops, AnUnreadableTextIsSaidWithItsField) {
    // Both items read the same bad text and each reports its own stop, so the run goes on to
    // verify after design has stopped. Status 3 sets this apart from the 2 of a usage error, and
    // the JSON is still written.
    const CliRun run = runCli({"psr", "Vo=5V", "design", "verify", "--json"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err,
              "varnesk-cli: design stopped at n: the text '5V' of Vo is not a valid floating point value\n"
              "varnesk-cli: verify stopped at zRup: the text '5V' of Vo is not a valid floating point "
              "value\n");
    const Json stop = Json::parse(run.out)["stops"][0];
    // The JSON keeps the field name apart from the reason, while the message on standard error
    // joins the two in one sentence.
    EXPECT_EQ(stop["operand"], "Vo");
    EXPECT_EQ(stop["reason"], "'5V' is not a valid floating point value"); // the chain's own words

    // A later operand of the step, and a text with quotes of its own.
    const CliRun later = runCli({"psr", "Vf=it's", "design"});
    EXPECT_NE(
        later.err.find("design stopped at n: the text 'it's' of Vf is not a valid floating point value"),
        std::string::npos)
        << later.err;
    // Arithmetic stops name no operand.
    const CliRun zero = runCli({"psr", "Vo=0", "Vf=0", "design", "--json"});
    EXPECT_FALSE(Json::parse(zero.out)["stops"][0].contains("operand"));
    // The line break right after the reason shows that no field is added to the message.
    EXPECT_NE(zero.err.find("design stopped at n: division by zero\n"), std::string::npos);
    // Batch JSON carries it too.
    const CliRun batch = runCli({"ssr", "--batch", "--json", "design"}, "Vf\n0.1V\n");
    // One record gives one JSON document; parse would throw if a second one followed it.
    EXPECT_EQ(Json::parse(batch.out)["stops"][0]["operand"], "Vf");
}

TEST(CliUnits, JsonGivesEachFieldsUnitBesideItsText) {
    for (const PageSpec* page : allPages()) {
        SCOPED_TRACE(page->key);
        const Json json = Json::parse(runCli({std::string(page->key), "--json"}).out);
        // Stops the test on a mismatch, because the loop below advances the units iterator once
        // for each field and must not run past its end.
        ASSERT_EQ(json["units"].size(), page->fields.size());
        auto unit = json["units"].begin();
        // Both objects must list the same names in the same order. ordered_json keeps the order of
        // the output, which the default json type would sort away.
        for (const auto& field : json["fields"].items())
            EXPECT_EQ((unit++).key(), field.key());
    }
    const Json psr = Json::parse(runCli({"psr", "--json"}).out)["units"];
    EXPECT_EQ(psr["ACVmin"], "Vac");
    EXPECT_EQ(psr["Ae"], "mm²");
    EXPECT_EQ(psr["Rup"], "KΩ");
    EXPECT_EQ(psr["n"], ""); // no unit label
    const CliRun batch = runCli({"psr", "--batch", "--json"}, "Vo\n5\n");
    // Compares the whole object, so a batch must give the units of all fields and not just of its
    // column Vo.
    EXPECT_EQ(Json::parse(batch.out)["units"], psr);
}

TEST(CliLanguage, EnglishPutsTheEnglishCaptionInTheTableOnly) {
    for (const PageSpec* page : allPages()) {
        SCOPED_TRACE(page->key);
        const std::vector<std::string> rows = lines(runCli({std::string(page->key), "--language=en"}).out);
        // Without --fields the table has no header, so row i is field i.
        ASSERT_EQ(rows.size(), page->fields.size());
        // The two blanks in front make the caption a whole last cell and not just the tail of a
        // longer one.
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_TRUE(rows[i].ends_with("  " + std::string(page->fields[i].englishCaption))) << rows[i];
    }
    // Chinese is the default, so naming it changes nothing. The value may follow as its own
    // argument or after an equals sign.
    EXPECT_EQ(runCli({"psr", "--language", "zh"}).out, runCli({"psr"}).out);
    // The JSON must stay the same in either language, so a program that reads it need not care
    // about the option.
    EXPECT_EQ(runCli({"psr", "design", "--json", "--language=en"}).out,
              runCli({"psr", "design", "--json"}).out);
    const CliRun bad = runCli({"psr", "--language=de"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad --language 'de'"), std::string::npos) << bad.err;
}

} // namespace
} // namespace varnesk::test
