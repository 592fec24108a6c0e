// One design on the command line: the JSON and the table, items, stops, exit status and
// usage errors.

#include "clirun.h"

#include "model/page.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

#include <unistd.h>

namespace varnesk::test {
namespace {

using Json = nlohmann::ordered_json;

// Runs the program on one design at a time and checks standard output, standard error and the exit
// status against each other. The status tells the outcomes apart: 0 for a completed run, 3 when a
// chain stopped, 2 for a usage error and 1 when standard output cannot be written. Each run starts
// from the page's default texts, so a result such as n = 3.19548872180451 recurs wherever the
// inputs it needs are left alone. The JSON tests read their output through parseJson, which shows
// the raw text when it is not valid before the parse throws.
Json parseJson(const CliRun& run) {
    EXPECT_TRUE(Json::accept(run.out)) << run.out;
    return Json::parse(run.out);
}

// Counts the bytes that do not have the form 10xxxxxx, that is, the first byte of each UTF-8
// character. "²" has two bytes and counts 1; "长文本" has nine and counts 3. This is a count of
// characters, not of columns, so a caller has to add the extra width of wide characters itself.
std::size_t codePoints(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The order of the keys is part of what is tested, at the top level and among the fields. It can
// be seen only because Json is ordered_json; the plain json type would sort the keys by name.
TEST(CliSingle, JsonHoldsEveryFieldInPanelOrderWithItsDefault) {
    for (const PageSpec* page : allPages()) {
        SCOPED_TRACE(page->key);
        const CliRun run = runCli({std::string(page->key), "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const Json json = parseJson(run);
        std::vector<std::string> keys;
        for (const auto& item : json.items())
            keys.push_back(item.key());
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"page", "decimalSymbol", "fields", "units", "stops", "checks"}));
        EXPECT_EQ(json["page"], page->key);
        EXPECT_EQ(json["decimalSymbol"], ".");
        EXPECT_EQ(json["stops"], Json::array());
        // The sizes must agree first, because the loop below uses the position in the JSON as an
        // index into the page's fields.
        ASSERT_EQ(json["fields"].size(), page->fields.size());
        std::size_t i = 0;
        for (const auto& item : json["fields"].items()) {
            EXPECT_EQ(item.key(), page->fields[i].name);
            EXPECT_EQ(item.value(), page->fields[i].defaultText) << item.key();
            ++i;
        }
    }
}

// Results are written with up to 15 significant digits: both n and Ipeak show exactly that many
// here.
TEST(CliSingle, DesignWritesTheResultTexts) {
    const CliRun run = runCli({"psr", "design", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json fields = parseJson(run)["fields"];
    EXPECT_EQ(fields["n"], "3.19548872180451");
    EXPECT_EQ(fields["Ipeak"], "0.625882352941177");
    EXPECT_EQ(fields["zn"], "0"); // verification not pressed
}

// Vo gets a text that is no number, so design stops at its first result and writes none. Every
// other row therefore still holds its default text, which the page can supply as the expected
// value, and the status is 3. The text is three characters of two columns each: padding by its 9
// bytes or its 3 characters instead of its 6 columns would push the rest of the row out of line.
TEST(CliSingle, TableAlignsNameTextUnitAndCaptionByDisplayWidth) {
    const PageSpec& page = psrPage();
    const CliRun run = runCli({"psr", "Vo=长文本", "design"});
    ASSERT_EQ(run.status, 3) << run.err;
    const std::vector<std::string> rows = lines(run.out);
    ASSERT_EQ(rows.size(), page.fields.size());
    std::set<std::size_t> textColumns, unitColumns, captionColumns;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FieldSpec& f = page.fields[i];
        SCOPED_TRACE(rows[i]);
        ASSERT_TRUE(rows[i].starts_with(std::string(f.name) + " "));
        ASSERT_TRUE(rows[i].ends_with(std::string(f.caption)));
        // The caption ends the row, so cutting off its byte length leaves the name, the text, the
        // unit and their padding.
        const std::string before = rows[i].substr(0, rows[i].size() - f.caption.size());
        // Every character before the caption is one column wide but the two of Vo's text.
        const std::size_t wide = f.name == "Vo" ? 3 : 0;
        // Each set collects one column per row, and a single member at the end means that the rows
        // line up. Vo's text counts 3 characters but fills 6 columns, so 3 is added to whatever
        // stands to the right of it.
        captionColumns.insert(codePoints(before) + wide);
        // The search starts behind the name, so it finds the first character of the text after the
        // padding.
        textColumns.insert(before.find_first_not_of(' ', f.name.size()));

        // Before the caption: the name, the text and the unit, if any, as words of their own.
        std::istringstream words(before);
        // A failed extraction leaves its string empty, so a row without a unit gives an empty
        // unit. The fourth string catches a stray extra word.
        std::string name, text, unit, more;
        words >> name >> text >> unit >> more;
        EXPECT_EQ(name, f.name);
        EXPECT_EQ(text, f.name == "Vo" ? std::string("长文本") : std::string(f.defaultText)); // n stopped
        std::string wantUnit(f.unit);
        // The only raised character the table is expected to need is 2, so a page that brings in
        // another one fails here and needs a new case.
        if (!f.superscript.empty()) {
            ASSERT_EQ(f.superscript, "2");
            wantUnit += "²"; // Ae's unit with its raised 2
        }
        EXPECT_EQ(unit, wantUnit);
        EXPECT_EQ(more, "");
        // The search starts at least past the name, so a unit whose letters also occur in the name
        // is not found there. Rows without a unit have no column to add.
        if (!unit.empty())
            unitColumns.insert(codePoints(before.substr(0, before.find(unit, f.name.size() + text.size()))) +
                               wide);
    }
    EXPECT_EQ(textColumns.size(), 1u);
    EXPECT_EQ(unitColumns.size(), 1u);
    EXPECT_EQ(captionColumns.size(), 1u);
}

// A raw newline in the text would split its row in two, which the line count would show. The
// status stays 0 because no word is pressed, so nothing tries to read the text as a number.
TEST(CliSingle, TableShowsControlCharactersAsEscapes) {
    const CliRun run = runCli({"psr", "Vo=a\nb\x1b"});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("a\\nb\\x1b"), std::string::npos);
    EXPECT_EQ(lines(run.out).size(), psrPage().fields.size());
}

// The arguments leave out --json, which the test appends. The stops are compared whole, so a
// missing or an additional key fails too, and operand belongs only to a stop caused by an
// unreadable text. Since ordered_json compares objects in key order, the keys must be written in
// the order the program gives them.
struct StopCase {
    std::vector<std::string> args;
    int status;
    Json stops;
};

// Most cases aim at the first result of design, n = Vor ÷ (Vo + Vf). With Vo = Vf = 0 the divisor
// is 0, and the reason depends on Vor: division by zero when it is not 0, zero divided by zero
// when it is. With Vor = 1E300 and Vo = 1E-300 the quotient would be 1E600, far beyond a double,
// hence overflow.
TEST(CliSingle, StopsAreListedSaidOnStandardErrorAndGiveStatus3) {
    const StopCase cases[] = {
        {{"psr", "design", "verify"}, 0, Json::array()},
        {{"psr", "Vo=0", "Vf=0", "design"},
         3,
         Json::array({{{"action", "design"}, {"field", "n"}, {"reason", "division by zero"}}})},
        {{"psr", "Vor=0", "Vo=0", "Vf=0", "design"},
         3,
         Json::array({{{"action", "design"}, {"field", "n"}, {"reason", "zero divided by zero"}}})},
        {{"psr", "Vor=1E300", "Vo=1E-300", "Vf=0", "design"},
         3,
         Json::array({{{"action", "design"}, {"field", "n"}, {"reason", "overflow"}}})},
        {{"psr", "Vo=abc", "design"},
         3,
         Json::array({{{"action", "design"},
                       {"field", "n"},
                       {"reason", "'abc' is not a valid floating point value"},
                       {"operand", "Vo"}}})},
        // Cleared inputs read 0: 0 ÷ (0 + 0).
        {{"psr", "clear", "design"},
         3,
         Json::array({{{"action", "design"}, {"field", "n"}, {"reason", "zero divided by zero"}}})},
        // Each pressed chain that stops is listed, in order; a later complete one is not.
        {{"psr", "zNs=0", "verify", "Vo=0", "Vf=0", "design", "Vo=5", "design"},
         3,
         Json::array({{{"action", "verify"}, {"field", "zRup"}, {"reason", "division by zero"}},
                      {{"action", "design"}, {"field", "n"}, {"reason", "division by zero"}}})},
        {{"ssr", "Vo=x", "design", "verify"},
         3,
         Json::array({{{"action", "design"},
                       {"field", "n"},
                       {"reason", "'x' is not a valid floating point value"},
                       {"operand", "Vo"}},
                      {{"action", "verify"},
                       {"field", "zVor"},
                       {"reason", "'x' is not a valid floating point value"},
                       {"operand", "Vo"}}})},
    };
    for (const StopCase& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        const CliRun run = runCli(args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(parseJson(run)["stops"], c.stops);
        for (const Json& stop : c.stops) {
            // An unreadable text is said with the field that holds it.
            std::string reason = stop["reason"];
            // Standard error words an unreadable text differently from the JSON, so the sentence
            // is rebuilt around the closing quote. In "'abc' is not a valid floating point value"
            // the pattern is found at 4; the first 5 characters give 'abc', and the result is "the
            // text 'abc' of Vo is not a valid floating point value".
            if (stop.contains("operand"))
                reason = "the text " + reason.substr(0, reason.find("' is ") + 1) + " of " +
                         stop["operand"].get<std::string>() + reason.substr(reason.find("' is ") + 1);
            // A run can stop several times, so each sentence is looked for within the whole of
            // standard error.
            EXPECT_NE(run.err.find(stop["action"].get<std::string>() + " stopped at " +
                                   stop["field"].get<std::string>() + ": " + reason),
                      std::string::npos)
                << run.err;
        }
        if (c.stops.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
}

// A chain writes each result as soon as it has it and does not roll back when a later one fails,
// so one run can leave new and old texts side by side.
TEST(CliSingle, StoppedChainKeepsEarlierResultsAndOlderTexts) {
    // Io = 0 makes Ipeak 0, so Rs = Vthoc ÷ 0 fails: n and Ipeak are new, Rs onwards keep
    // their texts, including one typed before.
    const CliRun run = runCli({"psr", "Io=0", "Lp=keep", "design", "--json"});
    EXPECT_EQ(run.status, 3);
    const Json fields = parseJson(run)["fields"];
    EXPECT_EQ(fields["n"], "3.19548872180451");
    EXPECT_EQ(fields["Ipeak"], "0");
    // This 0 is the text Rs had before, not a computed value, whereas the 0 of Ipeak is a result
    // of this run.
    EXPECT_EQ(fields["Rs"], "0");
    EXPECT_EQ(fields["Lp"], "keep");
}

// Typing a word into every field first tells a cleared field from an untouched one; a default text
// could itself be 0 and hide a field that clear missed.
TEST(CliSingle, ClearWritesZeroIntoTheClearListOnly) {
    for (const PageSpec* page : allPages()) {
        SCOPED_TRACE(page->key);
        std::vector<std::string> args{std::string(page->key)};
        for (const FieldSpec& f : page->fields)
            args.push_back(std::string(f.name) + "=typed");
        args.insert(args.end(), {"clear", "--json"});
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const Json fields = parseJson(run)["fields"];
        std::set<std::string_view> cleared(page->clearList.begin(), page->clearList.end());
        for (const FieldSpec& f : page->fields)
            EXPECT_EQ(fields[std::string(f.name)], cleared.contains(f.name) ? "0" : "typed") << f.name;
    }
}

// Everything behind the first equals sign is the text, kept as typed with its blanks, and it may
// be empty. Result fields such as n take a text as well. None of these texts has to be a number,
// because no word is pressed that would read them.
TEST(CliSingle, ItemsSplitAtTheFirstEqualsSign) {
    const CliRun run = runCli({"psr", "Vo=a=b", "Io=", "Vf= 0.5 ", "n=5", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json fields = parseJson(run)["fields"];
    EXPECT_EQ(fields["Vo"], "a=b");
    EXPECT_EQ(fields["Io"], "");
    EXPECT_EQ(fields["Vf"], " 0.5 ");
    EXPECT_EQ(fields["n"], "5");
    // Items run left to right: a later text replaces an earlier one before the design reads it.
    const CliRun again = runCli({"psr", "Vo=x", "Vo= 26.5 ", "design", "--json"});
    // The blanks around 26.5 stay in the text but do not stop it from being read as a number, so n
    // comes out as with the default.
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(parseJson(again)["fields"]["n"], "3.19548872180451");
}

TEST(CliSingle, CommaDecimalSymbolReadsAndWritesCommas) {
    const CliRun run = runCli({"psr", "--decimal-symbol=,", "design", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json json = parseJson(run);
    EXPECT_EQ(json["decimalSymbol"], ",");
    EXPECT_EQ(json["fields"]["Vo"], "26,5"); // the defaults in the same notation, so they compute
    EXPECT_EQ(json["fields"]["n"], "3,19548872180451");
    EXPECT_EQ(json["fields"]["Ipeak"], "0,625882352941177");

    // The dot is refused, not taken as a second decimal symbol, so a text in the wrong notation
    // stops the chain instead of giving a wrong number. This run also covers the option with its
    // value as a separate argument.
    const CliRun stopped = runCli({"psr", "--decimal-symbol", ",", "Vo=26.5", "design", "--json"});
    EXPECT_EQ(stopped.status, 3);
    EXPECT_EQ(parseJson(stopped)["stops"][0]["reason"], "'26.5' is not a valid floating point value");

    // The middle dot takes two bytes in UTF-8, so the symbol has to be handled as a character and
    // not as a single byte.
    const CliRun middleDot = runCli({"psr", "--decimal-symbol=·", "design", "--json"});
    EXPECT_EQ(parseJson(middleDot)["fields"]["n"], "3·19548872180451");
}

// The second argument of runCli is the standard input, empty here, and the third is the locale the
// program runs under.
TEST(CliSingle, DecimalSymbolComesFromTheLocale) {
    if (!localeAvailable("de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 not generated";
    const CliRun run = runCli({"psr", "design", "--json"}, {}, "de_DE.UTF-8");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json json = parseJson(run);
    EXPECT_EQ(json["decimalSymbol"], ",");
    EXPECT_EQ(json["fields"]["n"], "3,19548872180451");
    // The option wins over the locale.
    EXPECT_EQ(parseJson(runCli({"psr", "--decimal-symbol=.", "--json"}, {}, "de_DE.UTF-8"))["decimalSymbol"],
              ".");
}

// Each byte that cannot be decoded becomes one replacement character: \xff gives one, and the
// cut-off sequence \xe4\xb8 gives two. The literals are split before the 1 because a hexadecimal
// escape takes in every hex digit that follows it.
TEST(CliSingle, InvalidUtf8IsReplacedSoTheJsonStaysValid) {
    const CliRun run = runCli({"psr",
                               "Vo=\xff"
                               "1\xe4\xb8",
                               "design", "--json"});
    EXPECT_EQ(run.status, 3);
    const Json json = parseJson(run);
    EXPECT_EQ(json["fields"]["Vo"], "\xEF\xBF\xBD"
                                    "1\xEF\xBF\xBD\xEF\xBF\xBD");
    // The quoted text in the reason goes through the same replacement; raw bytes there would make
    // the JSON invalid just as they would in the field.
    EXPECT_EQ(json["stops"][0]["reason"], "'\xEF\xBF\xBD"
                                          "1\xEF\xBF\xBD\xEF\xBF\xBD' is not a valid floating point value");
    const CliRun table = runCli({"psr", "Vo=\xc3"});
    EXPECT_EQ(table.status, 0);
    EXPECT_NE(table.out.find("\nVo          \xEF\xBF\xBD  "), std::string::npos) << table.out;
}

// The second member is a piece of the message, so the wording around it can change without
// touching the cases.
struct UsageCase {
    std::vector<std::string> args;
    std::string named; // what the message must name
};

// Page names and words are matched with their case, so PSR and Design are unknown. A decimal
// symbol has to be exactly one character that cannot be part of a number text itself, which rules
// out digits, signs, the exponent letter in either case and white space. In a batch, items that
// set a field have to come before the words.
TEST(CliSingle, UsageErrorsNameTheFaultAndPrintNothing) {
    const UsageCase cases[] = {
        {{}, "PAGE"},
        {{"pfc"}, "unknown page 'pfc'"},
        {{"PSR"}, "unknown page 'PSR'"},
        {{"psr", "Voo=5"}, "no field 'Voo'"},
        {{"psr", "=5"}, "no field ''"},
        {{"psr", "\xff=5"}, "no field '\xEF\xBF\xBD'"},
        {{"psr", "calculate"}, "unknown item 'calculate'"},
        {{"psr", "design", "Design"}, "unknown item 'Design'"},
        {{"psr", "--jsn"}, "--jsn"},
        {{"psr", "-x"}, "-x"},
        {{"psr", "--decimal-symbol"}, "--decimal-symbol"},
        {{"psr", "--decimal-symbol="}, "--decimal-symbol"},
        {{"psr", "--decimal-symbol=,,"}, "bad --decimal-symbol ',,'"},
        {{"psr", "--decimal-symbol=5"}, "bad --decimal-symbol '5'"},
        {{"psr", "--decimal-symbol=e"}, "bad --decimal-symbol 'e'"},
        {{"psr", "--decimal-symbol=\xff"}, "bad --decimal-symbol"},
        {{"psr", "--batch", "design", "Vo=5"}, "'Vo=5' after a word"},
        // Characters of the number texts themselves: "3-19548872180451" would read back as 3.
        {{"psr", "--decimal-symbol=+"}, "bad --decimal-symbol '+'"},
        {{"psr", "--decimal-symbol=-"}, "bad --decimal-symbol '-'"},
        {{"psr", "--decimal-symbol=E"}, "bad --decimal-symbol 'E'"},
        {{"psr", "--decimal-symbol= "}, "bad --decimal-symbol ' '"},
        {{"psr", "--decimal-symbol=\t"}, "bad --decimal-symbol '\t'"},
        {{"psr", "--batch", "--decimal-symbol=-", "design"}, "bad --decimal-symbol '-'"},
        {{"psr", "--batch", "go"}, "unknown item 'go'"},
    };
    // A design after the fault must not have run: nothing is printed at all.
    for (const UsageCase& c : cases)
        expectUsageError(c.args, c.named);
}

// The options that exclude each other are declared to the parser; each clash is told in its own
// sentence, the first of several in the order the run reads its options, and the option list
// does not repeat them.
TEST(CliSingle, OptionsThatExcludeEachOtherAreRefusedInASentence) {
    const std::string single = "--report FILE writes the report of a single design: give a file name, and "
                               "no --fields, --batch or --sweep";
    const std::string listing =
        "--cores and --wires list a catalogue and take no ITEM, --fields, --batch or --sweep";
    const std::string fields = "--fields lists the page's fields and takes no ITEM, --batch or --sweep";
    // An empty file name for --report gets the same sentence as a clash. The last case breaks
    // several rules at once, and the clash of --batch with --sweep is told first although
    // --explain and --fields stand before them on the command line.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"psr", "--report", "r.html", "--sweep", "Vo=1:2:2"}, single},
        {{"psr", "--report", "", "design"}, single},
        {{"psr", "--fields", "--report", "r.html"}, single},
        {{"ssr", "--wires", "--cores"}, "--cores and --wires list one catalogue each: give one"},
        {{"ssr", "--wires", "design"}, listing},
        {{"ssr", "--cores", "--fields"}, listing},
        {{"psr", "--fields", "design"}, fields},
        {{"psr", "--batch", "--fields"}, fields},
        {{"psr", "--sweep", "Vo=1:2:2", "--explain"},
         "--explain goes with a single design, not with --batch or --sweep"},
        {{"psr", "--explain", "--fields", "--batch", "--sweep", "Vo=1:2:2"},
         "--batch and --sweep exclude each other: a run reads designs or makes a grid"},
    };
    // Standard error is compared whole, so a second sentence or a usage text added to the message
    // would fail.
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "varnesk-cli: " + message + "\n");
    }
    EXPECT_EQ(runCli({"--help"}).out.find("Excludes"), std::string::npos);
}

// A full disk or a closed pipe: what was asked for is not there, so no success is reported.
TEST(CliSingle, StandardOutputThatCannotBeWrittenGivesStatus1) {
    // On Linux this device can be opened like a file, but every write to it fails as on a full
    // disk. Systems without it skip the test.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    const struct {
        std::vector<std::string> args;
        std::string input;
        bool said; // a message on standard error
    } cases[] = {
        {{"psr"}, "", true},
        {{"ssr", "design", "verify", "--json"}, "", true},
        {{"psr", "Vo=x", "design"}, "", true}, // a stopped chain too: status 1, not 3
        {{"psr", "--batch", "design"}, "Vo\n12\n", true},
        {{"psr", "--batch", "--json", "design"}, "Vo\n12\n", true},
        {{"--help"}, "", false},
        {{"--version"}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The last argument sends standard output to the device. Output as short as that of
        // --version can sit in a stream's buffer, where the failure shows only at the flush.
        const CliRun run = runCli(c.args, c.input, "C", "/dev/full");
        EXPECT_EQ(run.status, 1) << run.err;
        if (c.said) {
            EXPECT_NE(run.err.find("cannot write standard output"), std::string::npos) << run.err;
        }
    }
}

// VARNESK_VERSION is joined to the literals beside it, so the build has to define it as a quoted
// string.
TEST(CliSingle, HelpAndVersionAreWellFormed) {
    const CliRun version = runCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "varnesk-cli " VARNESK_VERSION "\n");

    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // help2man takes the synopsis from the leading usage lines and sections from lines
    // that end in a colon.
    EXPECT_TRUE(help.out.starts_with("Usage: varnesk-cli PAGE [--decimal-symbol=C] [--json] [ITEM ...]\n"
                                     "  or:  varnesk-cli PAGE --batch"))
        << help.out;
    // Headings are searched with the newlines around them, so each has to stand alone on its line
    // and not merely occur in a sentence.
    for (const char* part :
         {"\nOptions:\n", "--decimal-symbol", "--json", "--batch", "--version", "NAME=TEXT", "clear",
          "design", "verify", "\nExit status:\n", "\nBatch mode:\n", "stops"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

} // namespace
} // namespace varnesk::test
