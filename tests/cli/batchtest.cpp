// Batch mode: CSV in, every field of each design out, streamed; bad input; and the same
// results as one design at a time.

#include "clirun.h"
#include "csvcells.h"

#include "model/page.h"

#include <csv.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

namespace varnesk::test {
namespace {

using Json = nlohmann::ordered_json;

// The first line of a batch's CSV output with the default delimiter: the field names in page
// order, then the two columns the batch adds. It ends in CRLF whatever line ends the input has.
std::string header(const PageSpec& page) {
    std::string line;
    for (const FieldSpec& f : page.fields)
        line.append(f.name).append(",");
    line += "stops,checks\r\n";
    return line;
}

// A psr output row: the defaults with some cells replaced (given as they appear in the
// CSV, quotes included), the stops cell and the checks cell.
std::string row(const std::map<std::string, std::string>& cells, const std::string& stops = "",
                const std::string& checks = "") {
    std::string line;
    // Goes by the page's fields, not by the given cells, so a misspelt name in cells is silently
    // passed over and its default appears instead.
    for (const FieldSpec& f : psrPage().fields) {
        const auto it = cells.find(std::string(f.name));
        line.append(it != cells.end() ? it->second : std::string(f.defaultText)).append(",");
    }
    line.append(stops).append(",").append(checks).append("\r\n");
    return line;
}

// A cleared page: its zero inputs are errors (no converter has them), and out of range.
std::string clearedRow(std::map<std::string, std::string> cells, const std::string& stops = "",
                       const std::string& checks = "vor-range; c-range; rdown-range") {
    // Replaces what the caller gave for a cleared field: a Vo of "12" becomes "0", as the clear
    // runs after the cells are set. A field outside the clear list, such as C, keeps the caller's
    // text.
    for (std::string_view name : psrPage().clearList)
        cells.insert_or_assign(std::string(name), std::string(1, '0'));
    const std::string zeroErrors =
        "acvmin-positive; acvmax-positive; vo-positive; io-positive; efficiency-range; "
        "f-positive; vor-positive; bm-positive; ae-positive; vcc-positive; "
        "vthoc-positive; kt-positive; vref-positive; rdown-positive; vocc-positive; ";
    // C is not cleared, so c-range depends on the caller's C: 0.5, 2 and 4 fire it and the default
    // 0.9 does not. Cases that leave C alone therefore pass a shorter list of checks.
    return row(cells, stops, zeroErrors + checks);
}

// One run of the program: the actions given after --batch, the bytes on standard input, and the
// exact rows expected back.
struct BatchCase {
    std::string what;
    std::vector<std::string> actions;
    std::string input;
    std::string out; // after the header
    int status = 0;
};

TEST(CliBatch, CsvInputGivesExactlyThisOutput) {
    // Blank lines are no rows, but a line with just a delimiter is one: of the five lines after
    // the header in the empty-cell case, two give rows. The blanks around 12 come back in quotes,
    // and the byte that is not UTF-8 comes back as the three bytes of U+FFFD.
    const BatchCase cases[] = {
        {"quoted cells and doubled quotes",
         {},
         "Vo,Io\n\"12\",\"say \"\"hi\"\"\"\n",
         row({{"Vo", "12"}, {"Io", "\"say \"\"hi\"\"\""}})},
        {"commas and line breaks inside quotes, CRLF",
         {},
         "Vo,Io\r\n\"1,5\",\"a\r\nb\"\r\n",
         row({{"Vo", "\"1,5\""}, {"Io", "\"a\r\nb\""}})},
        {"last line without a line break", {}, "Io,Vo\n1,7", row({{"Vo", "7"}, {"Io", "1"}})},
        {"empty cell sets an empty text; blank lines skipped",
         {},
         "Vo,Io\n\n,3\n\r\n\n4,\n",
         row({{"Vo", ""}, {"Io", "3"}}) + row({{"Vo", "4"}, {"Io", ""}})},
        {"blanks belong to the cell", {}, "Vo\n 12 \n", row({{"Vo", "\" 12 \""}})},
        {"header alone", {"design"}, "Vo,Io\n", ""},
        {"byte order mark", {}, "\xEF\xBB\xBFVo\n5\n", row({{"Vo", "5"}})},
        {"UTF-8 kept, other bytes replaced",
         {},
         "Vo,Io\n中文,\xff\n",
         row({{"Vo", "中文"}, {"Io", "\xEF\xBF\xBD"}})},
        {"each row starts at the defaults",
         {},
         "Vo,Io\n1,2\n3,\"4\"\n",
         row({{"Vo", "1"}, {"Io", "2"}}) + row({{"Vo", "3"}, {"Io", "4"}})},
        {"cells first, then the actions", {"clear"}, "Vo,C\n12,0.5\n", clearedRow({{"C", "0.5"}})},
        {"a stop",
         {"design"},
         "Vo,Vf\n0,0\n",
         row({{"Vo", "0"}, {"Vf", "0"}}, "design:n division by zero", "vo-positive"),
         3},
        {"two stops joined",
         {"design", "verify"},
         "Vo,Vf,zNs\n0,0,0\n",
         row({{"Vo", "0"}, {"Vf", "0"}, {"zNs", "0"}},
             "design:n division by zero; verify:zRup zero divided by zero", "vo-positive; zns-turns"),
         3},
        {"a stop naming an unreadable text, quoted",
         {"design"},
         "Vo\n\"a,b\"\n",
         row({{"Vo", "\"a,b\""}}, "\"design:n 'a,b' is not a valid floating point value\""),
         3},
        {"a stop in every row",
         {"clear", "design"},
         "Vo\n1\n2\n",
         clearedRow({}, "design:n zero divided by zero", "vor-range; rdown-range") +
             clearedRow({}, "design:n zero divided by zero", "vor-range; rdown-range"),
         3},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"psr", "--batch"};
        args.insert(args.end(), c.actions.begin(), c.actions.end());
        const CliRun run = runCli(args, c.input);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Compared byte for byte, which covers quoting and line ends that a CSV reader would hide.
        EXPECT_EQ(run.out, header(psrPage()) + c.out);
        // Fired checks alone, as in the clear case, leave the status at 0 and standard error
        // empty; a stop is what brings 3 and a message.
        if (c.status == 3) {
            EXPECT_NE(run.err.find("a calculation stopped early in"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(CliBatch, DesignResultsAndCommaSymbolAreQuotedWhereNeeded) {
    const CliRun dot = runCli({"psr", "--batch", "design"}, "Io\n0.45\n");
    ASSERT_EQ(dot.status, 0) << dot.err;
    const auto rows = parseCsv(dot.out);
    ASSERT_EQ(rows.size(), 2u);
    // Finds a column by its name in the header row. The name must be there: a missing one gives an
    // index past the last cell.
    const auto column = [&](std::string_view name) {
        return std::find(rows[0].begin(), rows[0].end(), name) - rows[0].begin();
    };
    EXPECT_EQ(rows[1][column("n")], "3.19548872180451");
    EXPECT_EQ(rows[1][column("Ipeak")], "0.625882352941177");

    const CliRun comma = runCli({"psr", "--batch", "--decimal-symbol=,", "design"}, "Vo\n\"26,5\"\n");
    ASSERT_EQ(comma.status, 0) << comma.err;
    // Quotes appear just where a text holds the delimiter: 26,5 and 0,45 have them, 85 and 44 do
    // not. The leading line break ties the match to the start of a row.
    EXPECT_NE(comma.out.find("\r\n90,264,\"26,5\",\"0,45\",85,44,\"0,1\","), std::string::npos) << comma.out;
    const auto commaRows = parseCsv(comma.out);
    ASSERT_EQ(commaRows.size(), 2u);
    EXPECT_EQ(commaRows[1][column("n")], "3,19548872180451");
}

TEST(CliBatch, JsonGivesOneObjectALine) {
    // The second row has Vo + Vf = 0, so its design stops at n. That sets the status of the whole
    // run to 3 but leaves the first row's object complete.
    const CliRun run = runCli({"psr", "--batch", "--json", "design"}, "Vo,Vf\n26.5,0.1\n0,0\n");
    EXPECT_EQ(run.status, 3);
    std::istringstream lines(run.out);
    std::vector<Json> objects;
    for (std::string line; std::getline(lines, line);)
        objects.push_back(Json::parse(line));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["page"], "psr");
    EXPECT_EQ(objects[0]["fields"]["n"], "3.19548872180451");
    EXPECT_EQ(objects[0]["stops"], Json::array());
    EXPECT_EQ(objects[1]["stops"],
              Json::array({{{"action", "design"}, {"field", "n"}, {"reason", "division by zero"}}}));
}

struct BadInputCase {
    std::string what;
    std::string input;
    std::string out;   // after the header; none at all when the header is at fault
    std::string error; // the start of standard error
    // The header is checked before anything is written, so a fault in it leaves the output empty.
    bool headerWritten = true;
};

TEST(CliBatch, BadInputNamesItsLineKeepsEarlierRowsAndStopsThere) {
    const BadInputCase cases[] = {
        {"unknown column", "Vo,Bogus\n1,2\n", "",
         "varnesk-cli: line 1: unknown column 'Bogus': page psr has no such field\n", false},
        {"column named twice", "Vo,Io,Vo\n", "", "varnesk-cli: line 1: column 'Vo' appears twice\n", false},
        {"empty input", "", "", "varnesk-cli: line 1: the input is empty", false},
        {"quote open in the header", "Vo,\"Io\n", "", "varnesk-cli: line 1: a quoted cell is still open",
         false},
        {"more cells than the header", "Vo\n1\n2,3\n4\n", row({{"Vo", "1"}}),
         "varnesk-cli: line 3: 2 cells where the header has 1\n"},
        {"fewer cells than the header", "Vo,Io\n1,2\n3\n5,6\n", row({{"Vo", "1"}, {"Io", "2"}}),
         "varnesk-cli: line 3: 1 cell where the header has 2\n"},
        {"lines inside quotes and blank lines count", "Vo\n\"a\nb\"\n\n1,2\n", row({{"Vo", "\"a\nb\""}}),
         "varnesk-cli: line 5: 2 cells where the header has 1\n"},
        {"quote left open at the end", "Vo\n1\n\"2\n3\n", row({{"Vo", "1"}}),
         "varnesk-cli: line 3: a quoted cell is still open at the end of the input\n"},
        {"quote inside an unquoted cell", "Vo\n1\nx\"y\n4\n", row({{"Vo", "1"}}),
         "varnesk-cli: line 3: misplaced quote"},
        {"text after a closing quote", "Vo\n\"1\"x\n", "", "varnesk-cli: line 2: misplaced quote"},
    };
    for (const BadInputCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = runCli({"psr", "--batch"}, c.input);
        EXPECT_EQ(run.status, 2);
        // Just the start is compared, because some messages go on after the expected part.
        EXPECT_TRUE(run.err.starts_with(c.error)) << run.err;
        // Rows before the fault are kept and those after it are not: in the case with 2,3 the row
        // 1 comes out and the row 4 does not.
        EXPECT_EQ(run.out, c.headerWritten ? header(psrPage()) + c.out : "");
    }
}

TEST(CliBatch, RowsComeOutWhileTheInputIsStillOpen) {
    // One pipe for each direction; index 0 is the end to read from and index 1 the end to write
    // to.
    int toCli[2], fromCli[2];
    ASSERT_EQ(pipe(toCli), 0);
    ASSERT_EQ(pipe(fromCli), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(toCli[0], 0);
        dup2(fromCli[1], 1);
        // The child must not keep the writing end of its own input, or it would not see the input
        // end when the parent closes its copy.
        close(toCli[1]);
        close(fromCli[0]);
        execl(VARNESK_CLI, VARNESK_CLI, "psr", "--batch", "--json", "design", static_cast<char*>(nullptr));
        // Reached when execl fails. _exit leaves without running the test program's exit handlers
        // or flushing the output buffers copied by fork.
        _exit(127);
    }
    close(toCli[0]);
    // With the parent's copy of the writing end closed, read reports the end of the output once
    // the program has gone, instead of waiting on.
    close(fromCli[1]);
    const std::string rows = "Vo\n12\n";
    ASSERT_EQ(write(toCli[1], rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
    // The first row's object must arrive although standard input stays open.
    std::string received;
    pollfd ready{fromCli[0], POLLIN, 0};
    // Collects until the first line is complete. The limit of 30 seconds turns a program that
    // holds its rows back until the end of input into a failure rather than a hang.
    while (received.find('\n') == std::string::npos && poll(&ready, 1, 30000) == 1) {
        char buffer[4096];
        const ssize_t n = read(fromCli[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    // Ends the program's input so that it can finish; waiting for it with this end still open
    // would block both sides.
    close(toCli[1]);
    close(fromCli[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Checked after the child has been waited for, so a failure leaves no process behind.
    ASSERT_NE(received.find('\n'), std::string::npos) << "no row before the end of the input";
    EXPECT_EQ(nlohmann::json::parse(received.substr(0, received.find('\n')))["fields"]["Vo"], "12");
}

// Random texts of every kind a spreadsheet may hold.
std::string randomText(std::mt19937& rng, char symbol) {
    static const char* const odd[] = {"",           "0",    " 5 ", "abc", "1E400", "1e-5", "a,b", "q\"uote",
                                      "two\nlines", "中文", ".",   "-0",  "1e",    "\t1",  "=1"};
    // One text in four comes from the list above; the rest are numbers.
    std::uniform_int_distribution<int> kind(0, 3);
    if (kind(rng) == 0)
        return odd[std::uniform_int_distribution<std::size_t>(0, std::size(odd) - 1)(rng)];
    std::ostringstream number;
    // With few digits the stream turns to exponents: 320 at a precision of 1 is written 3e+02, so
    // that notation is covered too.
    number.precision(std::uniform_int_distribution<int>(1, 8)(rng));
    number << std::uniform_real_distribution<double>(-50, 500)(rng);
    std::string text = number.str();
    // Numbers get the decimal symbol of the file; the odd texts are returned earlier and keep
    // theirs.
    std::replace(text.begin(), text.end(), '.', symbol);
    return text;
}

// Puts the text in quotes and doubles the quotes inside it, so that q"uote becomes "q""uote".
// Quoting every cell also keeps an empty text in a one-column file from being a blank line, which
// the batch would skip.
std::string csvCell(const std::string& text) {
    std::string cell = "\"";
    for (const char c : text)
        cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    return cell + "\"";
}

TEST(CliBatch, EachRowGivesWhatOneDesignGivesWithTheSameTextsAndActions) {
    // A fixed seed, so a failing file comes back on the next run with the same standard library.
    std::mt19937 rng(20261217);
    const std::vector<std::string> words{"clear", "design", "verify"};
    for (const PageSpec* page : allPages()) {
        for (int file = 0; file < 3; ++file) {
            // File 0 has points and LF, file 1 decimal commas, file 2 CRLF line ends.
            const char symbol = file == 1 ? ',' : '.';
            const std::string eol = file == 2 ? "\r\n" : "\n";
            std::vector<std::string> names;
            for (const FieldSpec& f : page->fields)
                names.emplace_back(f.name);
            // Shuffling and cutting gives 1 to 10 columns in random order without repeats, since a
            // column named twice would be refused.
            std::shuffle(names.begin(), names.end(), rng);
            names.resize(std::uniform_int_distribution<std::size_t>(1, 10)(rng));
            // Up to four actions, repeats allowed, so a design may follow a clear or run twice.
            std::vector<std::string> actions(std::uniform_int_distribution<std::size_t>(0, 4)(rng));
            for (std::string& a : actions)
                a = words[std::uniform_int_distribution<std::size_t>(0, 2)(rng)];

            std::string input;
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (i > 0)
                    input += ',';
                input += names[i];
            }
            input += eol;
            std::vector<std::vector<std::string>> rows(10);
            // Each text is kept as it is for the single runs and written to the file in its CSV
            // form.
            for (auto& r : rows) {
                for (std::size_t i = 0; i < names.size(); ++i) {
                    r.push_back(randomText(rng, symbol));
                    if (i > 0)
                        input += ',';
                    input += csvCell(r.back());
                }
                input += eol;
            }

            std::vector<std::string> args{std::string(page->key), "--batch",
                                          std::string("--decimal-symbol=") + symbol};
            args.insert(args.end(), actions.begin(), actions.end());
            const CliRun csv = runCli(args, input);
            // The same input and actions again, this time as JSON lines.
            args.push_back("--json");
            const CliRun json = runCli(args, input);
            SCOPED_TRACE(input);
            // Status 2 would mean that the generated file itself was refused, which leaves no rows
            // to compare.
            ASSERT_NE(csv.status, 2) << csv.err;
            EXPECT_EQ(csv.status, json.status);
            const auto csvRows = parseCsv(csv.out);
            ASSERT_EQ(csvRows.size(), rows.size() + 1);
            std::istringstream jsonLines(json.out);

            bool anyStop = false;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                std::vector<std::string> single{std::string(page->key),
                                                std::string("--decimal-symbol=") + symbol, "--json"};
                for (std::size_t i = 0; i < names.size(); ++i)
                    single.push_back(names[i] + "=" + rows[r][i]);
                single.insert(single.end(), actions.begin(), actions.end());
                const CliRun one = runCli(single);
                const Json expected = Json::parse(one.out);
                anyStop = anyStop || one.status == 3;

                std::string line;
                ASSERT_TRUE(std::getline(jsonLines, line));
                // Compares the whole object, so fields, stops and checks all have to agree with
                // the single run.
                EXPECT_EQ(Json::parse(line), expected) << "row " << r;

                std::vector<std::string> cells;
                // ordered_json keeps the fields in the order printed, which must be that of the
                // CSV columns for the cells to line up.
                for (const auto& item : expected["fields"].items())
                    cells.push_back(item.value());
                // Rebuilds the stops cell from the JSON: action, colon, field, blank and reason,
                // with a semicolon and a blank between two stops.
                std::string stops;
                for (const Json& s : expected["stops"]) {
                    if (!stops.empty())
                        stops += "; ";
                    stops += s["action"].get<std::string>() + ":" + s["field"].get<std::string>() + " " +
                             s["reason"].get<std::string>();
                }
                cells.push_back(stops);
                std::string checks;
                for (const Json& c : expected["checks"])
                    checks += (checks.empty() ? "" : "; ") + c["id"].get<std::string>();
                cells.push_back(checks);
                // Row 0 of the parsed CSV is the header, hence r + 1.
                EXPECT_EQ(csvRows[r + 1], cells) << "row " << r;
            }
            // One stopped row is enough to give the batch status 3.
            EXPECT_EQ(csv.status, anyStop ? 3 : 0);
        }
    }
}

} // namespace
} // namespace varnesk::test

namespace varnesk::test {
namespace {

// Rows are computed one after another in the same texts: a row whose design stops early must
// not see what the row before it computed (here `choose` reads the design's results).
TEST(CliBatch, ARowSeesNothingOfTheRowBeforeIt) {
    for (const PageSpec* page : allPages()) {
        const std::string key(page->key);
        // A single job makes both rows go through the same texts. The second row stops at n, whose
        // formula reads Vo, and choose must then find no Lp left by the first.
        const CliRun run = runCli({key, "--batch", "--json", "--jobs=1", "design", "choose", "verify"},
                                  "Vo,Vf\n12,0.1\nx,0.1\n");
        std::istringstream lines(run.out);
        std::string first;
        std::string second;
        ASSERT_TRUE(std::getline(lines, first) && std::getline(lines, second)) << run.out << run.err;
        for (const auto& [line, vo] : {std::pair{first, "12"}, std::pair{second, "x"}}) {
            // The reference is a run of its own for the same texts, which has no row before it.
            const CliRun one =
                runCli({key, "--json", std::string("Vo=") + vo, "Vf=0.1", "design", "choose", "verify"});
            EXPECT_EQ(Json::parse(line), Json::parse(one.out)) << key << " Vo=" << vo;
        }
    }
}

TEST(CliBatch, SemicolonFilesWithCommaDecimalsGoRoundTrip) {
    // What a spreadsheet in a comma-decimal locale writes and reads.
    const std::string input = "Vo;Io;Vf\r\n12;1,5;0,4\r\n\"5;x\";\"0,45\";1\r\n";
    const CliRun first =
        runCli({"psr", "--batch", "--delimiter=;", "--decimal-symbol=,", "design", "verify"}, input);
    ASSERT_EQ(first.status, 3) << first.err; // the second row stops on its text
    const auto rows = parseCsv(first.out, ';');
    ASSERT_EQ(rows.size(), 3u);
    // The stops column comes right after the fields, so its index is the number of fields; the
    // checks follow it.
    const std::size_t stopsColumn = psrPage().fields.size();
    ASSERT_EQ(rows[0].size(), stopsColumn + 2);
    EXPECT_EQ(rows[1][2], "12");
    EXPECT_EQ(rows[1][3], "1,5");
    // Computed from this row's own cells: 85 / (12 + 0,4) = 6,85483870967742.
    EXPECT_EQ(rows[1][15], "6,85483870967742") << "n with a comma";
    EXPECT_EQ(rows[2][2], "5;x");
    EXPECT_NE(rows[2][stopsColumn].find("design:n "), std::string::npos);
    // The header and the cells before Io hold no comma, so the first one must be that of 1,5; a
    // comma used as delimiter would show up earlier.
    EXPECT_EQ(first.out.find(','), first.out.find("1,5;") + 1) << "the first comma is a decimal one";

    // The fields of the output, read back, give themselves.
    std::string fields;
    for (const auto& row : rows) {
        // Leaves out the stops and checks columns: they are not fields and would be refused as
        // unknown. The texts are put in quotes as they are, so this works for texts that hold no
        // quote themselves.
        for (std::size_t i = 0; i < stopsColumn; ++i) {
            fields.append(1, '"').append(row[i]).append(1, '"');
            fields += i + 1 < stopsColumn ? ";" : "\n";
        }
    }
    // No action is given, so the computed results go through as plain texts and must come back
    // unchanged.
    const CliRun again = runCli({"psr", "--batch", "--delimiter=;", "--decimal-symbol=,"}, fields);
    ASSERT_EQ(again.status, 0) << again.err;
    const auto againRows = parseCsv(again.out, ';');
    ASSERT_EQ(againRows.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(std::vector(againRows[r].begin(), againRows[r].begin() + stopsColumn),
                  std::vector(rows[r].begin(), rows[r].begin() + stopsColumn));
        // Nothing was calculated in this run, so the column is empty below its heading, even for
        // the row that stopped before.
        EXPECT_EQ(againRows[r][stopsColumn], r == 0 ? "stops" : "");
    }
    EXPECT_EQ(again.out.substr(0, again.out.find("\r\n") + 2),
              first.out.substr(0, first.out.find("\r\n") + 2));

    // With tabs between the cells a comma is an ordinary character, and 1,5 comes back without
    // quotes.
    const CliRun tabs = runCli({"psr", "--batch", "--delimiter=\t"}, "Vo\tIo\n1,5\t2\n");
    ASSERT_EQ(tabs.status, 0) << tabs.err;
    EXPECT_TRUE(tabs.out.starts_with("ACVmin\tACVmax\tVo\tIo\t")) << tabs.out;
    EXPECT_NE(tabs.out.find("\r\n90\t264\t1,5\t2\t"), std::string::npos) << tabs.out;

    const CliRun misplaced = runCli({"psr", "--batch", "--delimiter=;"}, "Vo\n\"1\";\"2\"x\n");
    EXPECT_EQ(misplaced.status, 2);
    // The message has to name the delimiter in use, not the comma.
    EXPECT_NE(misplaced.err.find("right before a ';' or line break"), std::string::npos) << misplaced.err;
}

TEST(CliBatch, ItemsSetEveryRowBeforeItsOwnCells) {
    // Items come first, then the row's cells, then the actions. As clear runs last, Vo, Io and Vf
    // all end at "0" and the two rows differ in C alone, 2 and 4.
    const CliRun run = runCli({"psr", "--batch", "Vo=12", "Io=", "clear"}, "Vf,C\n1,2\n3,4\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, header(psrPage()) + clearedRow({{"Vo", "12"}, {"Io", ""}, {"Vf", "1"}, {"C", "2"}}) +
                           clearedRow({{"Vo", "12"}, {"Io", ""}, {"Vf", "3"}, {"C", "4"}}));

    // A column of a field that an item sets is refused before any row is written.
    const CliRun clash = runCli({"psr", "--batch", "Vo=12", "design"}, "Io,Vo\n1,2\n");
    EXPECT_EQ(clash.status, 2);
    // Empty even of the header line: the clash is found while the input's header is read.
    EXPECT_EQ(clash.out, "");
    EXPECT_EQ(clash.err,
              "varnesk-cli: line 1: column 'Vo' sets the field that the item 'Vo=12' sets on every "
              "row; give it in one place\n");
}

// A larger file of every kind of cell, stops included.
std::string variedInput(int rows) {
    // Seeded anew on each call, so the same number of rows gives the same input.
    std::mt19937 rng(7);
    std::string input = "Vo,Io,Vf,Vor,Bm,zNs\n";
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < 6; ++i)
            input.append(i > 0 ? "," : "").append(csvCell(randomText(rng, '.')));
        input += "\n";
    }
    return input;
}

TEST(CliBatch, OutputIsTheSameForAnyNumberOfJobs) {
    const std::string input = variedInput(3000);
    // The second option names the default delimiter and so stands for plain CSV output.
    for (const char* format : {"--json", "--delimiter=,"}) {
        SCOPED_TRACE(format);
        std::string first;
        for (const char* jobs : {"--jobs=1", "--jobs=2", "--jobs=7"}) {
            const CliRun run = runCli({"psr", "--batch", format, jobs, "design", "verify"}, input);
            EXPECT_EQ(run.status, 3) << run.err;
            // The run with one job is the reference that the runs with 2 and 7 must match byte for
            // byte, row order included.
            if (first.empty())
                first = run.out;
            else
                EXPECT_TRUE(run.out == first) << jobs; // not printed: megabytes
        }
        // JSON escapes line breaks inside texts, so counting them counts the rows. CSV cells may
        // hold real ones, so that output has to be parsed, and its header makes 3001.
        if (format == std::string("--json"))
            EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 3000);
        else
            EXPECT_EQ(parseCsv(first).size(), 3001u);
    }
}

TEST(CliBatch, PassingKeepsTheRowsWithoutStopsWarningsOrErrors) {
    // Reflected voltages and flux densities in and out of their ranges, and rows that stop.
    std::string input = "Vor,Bm,Vo\n";
    // 17 voltages times 9 flux densities make 153 rows. The 17 with a Bm of 2000 get an unreadable
    // Vo and stop.
    for (int vor = 40; vor <= 120; vor += 5)
        for (int bm = 2000; bm <= 4000; bm += 250)
            input += std::to_string(vor)
                         .append(",")
                         .append(std::to_string(bm))
                         .append(bm == 2000 ? ",x\n" : ",12\n");
    const CliRun all = runCli({"psr", "--batch", "--json", "design", "choose", "verify"}, input);
    const CliRun passing =
        runCli({"psr", "--batch", "--json", "--passing", "design", "choose", "verify"}, input);
    EXPECT_EQ(all.status, 3);
    // The rows that stopped are left out, and here they no longer affect the status either.
    EXPECT_EQ(passing.status, 0);
    std::istringstream lines(all.out);
    std::string expected;
    std::size_t kept = 0, rows = 0;
    // Picks the passing lines from the full run, unchanged and in order, as the text that
    // --passing must print.
    for (std::string line; std::getline(lines, line); ++rows)
        if (passes(Json::parse(line))) {
            expected += line + "\n";
            ++kept;
        }
    EXPECT_EQ(passing.out, expected);
    // Together the two bounds make sure that some rows were kept and some dropped; otherwise the
    // comparison would prove little.
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, rows);
    // The message points to where the stops can be seen: in the output of the full run, but not in
    // one that has left those rows out.
    EXPECT_NE(all.err.find("(see the stops lists)"), std::string::npos) << all.err;
    EXPECT_NE(passing.err.find("(left out by --passing)"), std::string::npos) << passing.err;
}

// Runs a batch that the program works on for well over a second, with standard error on a
// pseudo-terminal or a file; gives what standard error received. Each row is sent once the
// line of the row before has come back, so the program waits on its input between rows, and
// rows keep coming until two of them were sent more than a second after the first line came
// back: the program computes them after its own first second, however slowly the machine runs.
std::string slowBatchError(bool terminal) {
    int master = -1;
    int errFd = -1;
    if (terminal) {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        // Both calls are needed before the other side of the terminal can be opened by its name.
        EXPECT_EQ(grantpt(master), 0);
        EXPECT_EQ(unlockpt(master), 0);
        errFd = open(ptsname(master), O_RDWR | O_NOCTTY);
    } else {
        std::FILE* f = std::tmpfile();
        // The temporary file is deleted when its stream closes, but the duplicate descriptor keeps
        // the data reachable, so the duplicate has to be made first.
        errFd = dup(fileno(f));
        std::fclose(f);
    }
    EXPECT_GE(errFd, 0);
    int toCli[2], fromCli[2];
    EXPECT_EQ(pipe(toCli), 0);
    EXPECT_EQ(pipe(fromCli), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toCli[0], 0);
        dup2(fromCli[1], 1);
        // Standard error alone goes to the terminal or file; input and output stay on pipes, which
        // the test needs to pace the rows.
        dup2(errFd, 2);
        close(toCli[1]);
        close(fromCli[0]);
        execl(VARNESK_CLI, VARNESK_CLI, "psr", "--batch", "--json", "--jobs=2", "design",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toCli[0]);
    close(fromCli[1]);
    const auto send = [&](const std::string& text) {
        EXPECT_EQ(write(toCli[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    std::size_t linesBack = 0;
    const auto awaitLine = [&] {
        pollfd ready{fromCli[0], POLLIN, 0};
        // Reads one byte at a time, so it stops exactly at the line break and takes nothing of a
        // later line.
        for (char c = 0; c != '\n';) {
            if (poll(&ready, 1, 60000) != 1 || read(fromCli[0], &c, 1) != 1)
                return false;
        }
        ++linesBack;
        return true;
    };
    using Clock = std::chrono::steady_clock;
    send("Vo\n");
    Clock::time_point firstBack;
    for (int sentLate = 0; sentLate < 2;) {
        // Counts a row as late before sending it. The 1200 ms leave a margin over the one second
        // that the program must have been running.
        if (linesBack > 0 && Clock::now() - firstBack > std::chrono::milliseconds(1200))
            ++sentLate;
        // Runs through 5 to 24 and starts over. These are valid voltages, so no design stops and
        // the status stays 0.
        send(std::to_string(5 + linesBack % 20).append("\n"));
        if (!awaitLine()) {
            ADD_FAILURE() << "no line for row " << linesBack + 1;
            break;
        }
        // Taken once, when the first line is back, because the program's start-up time must not
        // count.
        if (linesBack == 1)
            firstBack = Clock::now();
        // Spaces the rows out, so that the wait takes at most some sixty rows rather than many
        // thousands.
        usleep(20'000);
    }
    // The end of the input lets the program finish; the loop below then reads its output to the
    // end, so it is not cut off while still writing.
    close(toCli[1]);
    char rest[256];
    while (read(fromCli[0], rest, sizeof rest) > 0) {
    }
    close(fromCli[0]);
    std::string received;
    if (terminal) {
        // The test's own descriptor also keeps the terminal open. Left open, it would keep the
        // read below from ending after the program has gone.
        close(errFd);
        // Ends with EIO once the program has closed the terminal.
        received = readAll(master);
    }
    int status = 0;
    // Waits until the terminal has been read to its end, so the program cannot be stuck writing to
    // a full one.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return terminal ? received : readAll(errFd);
}

TEST(CliBatch, ProgressLineOnlyOnATerminal) {
    const std::string shown = slowBatchError(true);
    EXPECT_NE(shown.find(" designs, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" a second"), std::string::npos) << shown;
    // The line starts with a carriage return, so each update overwrites the one before.
    EXPECT_TRUE(shown.starts_with("\r")) << shown;
    // The escape sequence erases from the cursor to the end of the line, leaving nothing of the
    // progress behind.
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << "cleared at the end: " << shown;
    EXPECT_EQ(slowBatchError(false), "");
}

} // namespace
} // namespace varnesk::test
