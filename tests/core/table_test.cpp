// Data tables: a file is read whole against its kind's schema, or refused with the line and
// column at fault and nothing of it kept; a user's file goes on top of the installed tables.

#include "catalogue/filereading.h"
#include "catalogue/table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace varnesk {
namespace {

namespace fs = std::filesystem;

// A fresh folder for the files of one test, removed after it.
class TableFiles : public ::testing::Test {
  protected:
    // mkdtemp overwrites the six X's in the buffer it is given, so the pattern is a modifiable
    // std::string rather than a literal. folder_ is set after the fatal check: if no folder could
    // be made, it stays empty and TearDown has nothing to remove.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "varnesk-tables-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // Runs after a failed test too, so the FIFO, the link and the oversized file that some tests
    // create go with the folder.
    void TearDown() override { fs::remove_all(folder_); }

    // Writes the bytes as they are: binary mode keeps "\r\n" and bytes that are not UTF-8 intact
    // on every platform. The stream is a temporary, so the file is flushed and closed at the end
    // of that statement, before the path reaches the reader. A second write to the same name
    // replaces the file.
    fs::path write(const std::string& name, const std::string& bytes) const {
        const fs::path file = folder_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    const fs::path& folder() const { return folder_; }

  private:
    fs::path folder_;
};

// The order of these cells fixes the column numbers in the expected messages: d is column 3, od
// column 4, basis column 5. Change the order and the messages of the bad files must follow.
const std::string wireHeader = "wire,insulation,d [mm],od [mm],basis\n";

const std::string coresCsv =
    "# Test cores.\n"
    "# Two rows.\n"
    "core,aliases,Ae [mm^2],le [mm],Ve [mm^3],Amin [mm^2],AL [nH],material,"
    "breadth [mm],height [mm],MLT [mm],basis\n"
    "E 25/13/7,EE25; E25 ,52.5,57.5,3020,52.5,1900,N87,15.6,4.4,48.5,\"maker, sheet\"\n"
    "\n"
    "ETD 34,ETD34,97.1,78.6,7630,91.6,2.7e3,N97,20.9,5.3,61,sheet\r\n";

TEST_F(TableFiles, ACsvFileIsReadWithItsUnitsCommentsQuotesAndAliases) {
    const Table t = readTable(write("cores.csv", coresCsv));
    EXPECT_EQ(t.schema().kind, "core");
    ASSERT_EQ(t.rows().size(), 2u);
    // A reference into the table's own rows, so that find() can be checked below to return this
    // very row and not an equal copy.
    const TableRow& e25 = t.rows()[0];
    EXPECT_EQ(e25.key(), "E 25/13/7");
    // The cell "EE25; E25 " splits at the semicolon and each alias loses the spaces around it.
    EXPECT_EQ(e25.aliases(), (std::vector<std::string>{"EE25", "E25"}));
    EXPECT_EQ(e25.number("Ae"), 52.5);
    EXPECT_EQ(e25.text("basis"), "maker, sheet");
    EXPECT_EQ(e25.line(), 4);
    EXPECT_EQ(t.rows()[1].number("AL"), 2700);
    EXPECT_EQ(t.rows()[1].line(), 6);
    // The CR before the line feed belongs to the line ending; left in the cell, it would make this
    // text "sheet\r".
    EXPECT_EQ(t.rows()[1].text("basis"), "sheet");

    EXPECT_EQ(t.find("EE25"), &e25);
    EXPECT_EQ(t.find("ETD34"), &t.rows()[1]);
    EXPECT_EQ(t.find("ee25"), nullptr); // as written
    // Asking for a number from a text column fails in the same way as asking for a column that the
    // kind does not have, as Bsat in a core table: by an exception, not by a value such as 0 that
    // could slip into a calculation.
    EXPECT_THROW((void)e25.number("basis"), std::out_of_range);
    EXPECT_THROW((void)e25.number("Bsat"), std::out_of_range);
}

TEST_F(TableFiles, JsonLinesGiveTheSameRows) {
    const Table t = readTable(
        write("wires.jsonl",
              "{\"wire\": \"0.5 mm\", \"insulation\": \"grade1\", \"d [mm]\": 0.5, \"od [mm]\": 0.544, "
              "\"basis\": \"IEC 60317-0-1\"}\n\n"
              "{\"d [mm]\": 1e-1, \"wire\": \"0.1 mm\", \"insulation\": \"grade2\", \"od [mm]\": 0.117, "
              "\"basis\": \"IEC\"}\n"));
    EXPECT_EQ(t.schema().kind, "wire");
    ASSERT_EQ(t.rows().size(), 2u);
    EXPECT_EQ(t.find("0.5 mm")->number("od"), 0.544);
    // Exact equality holds although the file says 1e-1: both spellings round to the same double.
    EXPECT_EQ(t.find("0.1 mm")->number("d"), 0.1);
    EXPECT_EQ(t.find("0.1 mm")->line(), 3);
}

// One refused file and the message expected for it. The name becomes part of the test's name, so
// it must be unique and hold just letters, digits and underscores, as GoogleTest requires.
struct BadFile {
    const char* name;
    const char* file;
    // A std::string because many cases are joined from headers, rows and long runs of one
    // character.
    std::string bytes;
    // A column is either a cell, given by number or key with its header text, or a character
    // position where no cell can be named. In json_syntax the stray brace is the 29th character.
    // In json_nested_65, nine characters precede the 64 brackets; the object itself is level 1, so
    // the 64th bracket, at 9 + 64 = 73, opens level 65.
    const char* message; // after the file's path
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile.
// Without it a parameter would be printed as a dump of the object's raw bytes.
void PrintTo(const BadFile& b, std::ostream* os) {
    *os << b.name;
}

// Takes the parameter through WithParamInterface, as TableFiles already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class BadFiles : public TableFiles, public ::testing::WithParamInterface<BadFile> {};

// A case passes if reading throws TableError with exactly the expected text. A file that is read
// after all reaches ADD_FAILURE, and an exception of another type leaves the body, which
// GoogleTest reports as a failure.
TEST_P(BadFiles, AreRefusedNamingTheLineAndColumn) {
    const fs::path file = write(GetParam().file, GetParam().bytes);
    try {
        (void)readTable(file);
        ADD_FAILURE() << "read";
    } catch (const TableError& e) {
        // The folder's name differs on each run, so the path is put before the message here and
        // the table of cases leaves it out.
        EXPECT_EQ(std::string(e.what()), file.string() + GetParam().message);
    }
}

const std::string row = "0.5 mm,grade1,0.5,0.544,IEC\n";
// Has no aliases column, which a core table may leave out. That makes Ve column 4 and AL column 6,
// as the messages below count them.
const std::string coreHeader = "core,Ae [mm^2],le [mm],Ve [mm^3],Amin [mm^2],AL [nH],material,breadth [mm],"
                               "height [mm],MLT [mm],basis\n";
// Puts alpha in column 4, beta in 5 and ct0 in 8, where a bad temperature factor is reported. For
// the lowered parabola at 100 degC: 0.0001244 × 10000 − 0.02489 × 100 + 1.144 = 1.244 − 2.489 +
// 1.144 = −0.101. For the falling line at 200 degC: 1 − 0.01 × 200 = −1.
const std::string materialHeader = "material,maker,k [W/m^3],alpha,beta,ct2 [1/degC^2],ct1 [1/degC],ct0,"
                                   "fmin [Hz],fmax [Hz],Bsat100 [T],basis\n";

// One bad file a row: its name, the file, its content and the message.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Tables, BadFiles,
    ::testing::Values(
        BadFile{"missing_column", "w.csv", "wire,insulation,d [mm],basis\n0.5 mm,grade1,0.5,IEC\n",
                ": line 1: no column \"od [mm]\", which a wire table needs"},
        BadFile{"wrong_unit", "w.csv", "wire,insulation,d [mm],od [in],basis\n" + row,
                ": line 1, column 4 \"od [in]\": wrong unit: expected \"od [mm]\""},
        BadFile{"unit_missing", "w.csv", "wire,insulation,d,od [mm],basis\n" + row,
                ": line 1, column 3 \"d\": wrong unit: expected \"d [mm]\""},
        BadFile{"unknown_column", "w.csv", "wire,insulation,d [mm],od [mm],basis,colour\n" + row,
                ": line 1, column 6 \"colour\": no column \"colour\" in a wire table"},
        BadFile{"column_twice", "w.csv", "wire,insulation,d [mm],od [mm],basis,d [mm]\n" + row,
                ": line 1, column 6 \"d [mm]\": the column again (first in column 3)"},
        BadFile{"unreadable_number", "w.csv", wireHeader + row + "0.6 mm,grade1,\"0,6\",0.65,IEC\n",
                ": line 3, column 3 \"d [mm]\": '0,6' is not a number"},
        BadFile{"number_with_a_unit", "w.csv", wireHeader + "0.6 mm,grade1,0.6mm,0.65,IEC\n",
                ": line 2, column 3 \"d [mm]\": '0.6mm' is not a number"},
        BadFile{"no_number", "w.csv", wireHeader + "0.6 mm,grade1,inf,0.65,IEC\n",
                ": line 2, column 3 \"d [mm]\": 'inf' is not a number"},
        BadFile{"beyond_a_double", "w.csv", wireHeader + "0.6 mm,grade1,1e999,0.65,IEC\n",
                ": line 2, column 3 \"d [mm]\": '1e999' is beyond the range of a double"},
        BadFile{"empty_cell", "w.csv", wireHeader + "0.6 mm,grade1,,0.65,IEC\n",
                ": line 2, column 3 \"d [mm]\": no value"},
        BadFile{"duplicate_key", "w.csv", wireHeader + row + "0.6 mm,grade1,0.6,0.65,IEC\n" + row,
                ": line 4, column 1 \"wire\": '0.5 mm' again (first on line 2)"},
        BadFile{"duplicate_alias", "c.csv",
                "core,aliases,Ae [mm^2],le [mm],Ve [mm^3],Amin [mm^2],AL [nH],material,breadth [mm],height "
                "[mm],MLT [mm],basis\nA,X,1,1,1,1,1,N87,1,1,1,b\nB,Y;A,1,1,1,1,1,N87,1,1,1,b\n",
                ": line 3, column 2 \"aliases\": 'A' already names the row on line 2"},
        BadFile{"cells_missing", "w.csv", wireHeader + "0.6 mm,grade1,0.6,0.65\n",
                ": line 2: 4 cells where the header has 5"},
        BadFile{"cells_extra", "w.csv", wireHeader + "0.6 mm,grade1,0.6,0.65,IEC,\n",
                ": line 2: 6 cells where the header has 5"},
        BadFile{"not_utf8", "w.csv", wireHeader + row + "0.6 mm,grade1,0.6,0.65,caf\xE9\n",
                ": line 3, column 5 \"basis\": not UTF-8"},
        BadFile{"comment_not_utf8", "w.csv", "# \xFF\n" + wireHeader + row, ": line 1, column 3: not UTF-8"},
        BadFile{"empty", "w.csv", "", ": line 1: no header line: the table is empty"},
        BadFile{"comments_only", "w.csv", "# nothing\n\n", ": line 3: no header line: the table is empty"},
        BadFile{"header_only", "w.csv", "# a title\n" + wireHeader, ": line 2: no rows under the header"},
        BadFile{"unknown_kind", "w.csv", "cable,d [mm]\nx,1\n",
                ": line 1, column 1 \"cable\": 'cable' names no kind of table: the first column is one of "
                "mantissa, core, wire, material"},
        BadFile{"misplaced_quote", "w.csv", wireHeader + "0.6 \"mm\",grade1,0.6,0.65,IEC\n",
                ": line 2: misplaced quote: a quoted cell must end right before a comma or line break, and an "
                "unquoted cell may hold no quote"},
        BadFile{"open_quote", "w.csv", wireHeader + "\"0.6 mm,grade1,0.6,0.65,IEC\n",
                ": line 2: a quoted cell is still open at the end of the file"},
        BadFile{"json_syntax", "w.jsonl", "{\"wire\": \"a\", \"d [mm]\": 0.5,}\n",
                ": line 1, column 29: not JSON: syntax error while parsing object key - unexpected '}'; expected "
                "string literal"},
        BadFile{"json_text_for_a_number", "w.jsonl",
                "{\"wire\": \"a\", \"insulation\": \"g\", \"d [mm]\": \"0.5\", \"od [mm]\": 0.6, \"basis\": \"b\"}\n",
                ": line 1, column \"d [mm]\": \"0.5\" is not a number"},
        BadFile{"json_missing_column", "w.jsonl",
                "{\"wire\": \"a\", \"insulation\": \"g\", \"d [mm]\": 0.5, \"od [mm]\": 0.6, \"basis\": \"b\"}\n"
                "{\"wire\": \"b\", \"insulation\": \"g\", \"od [mm]\": 0.6, \"basis\": \"b\"}\n",
                ": line 2: no column \"d [mm]\", which a wire table needs"},
        BadFile{"json_not_an_object", "w.jsonl", "[1, 2]\n", ": line 1: not a JSON object with the row's cells"},
        BadFile{"json_key_twice", "w.jsonl",
                "{\"wire\": \"a\", \"d [mm]\": 0.5, \"d [mm]\": 0.6}\n",
                ": line 1, column \"d [mm]\": the column again (first in column 2)"},
        // Nesting: 64 levels are read (and refused for what they hold), 65 are not parsed.
        BadFile{"json_nested_64", "w.jsonl", "{\"wire\": " + std::string(63, '[') + std::string(63, ']') + "}\n",
                ": line 1, column \"wire\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[… is not a text: give it in "
                "quotes"},
        BadFile{"json_nested_65", "w.jsonl", "{\"wire\": " + std::string(64, '[') + std::string(64, ']') + "}\n",
                ": line 1, column 73: objects and lists nested more than 64 levels deep, far more than a table's "
                "line holds"},
        // A file's text is quoted short, with its control characters escaped.
        BadFile{"control_characters", "w.csv", wireHeader + "0.6 mm,grade1,\"\x1b[2J\a\",0.65,IEC\n",
                ": line 2, column 3 \"d [mm]\": '\\x1b[2J\\x07' is not a number"},
        BadFile{"long_cell", "w.csv", wireHeader + "0.6 mm,grade1," + std::string(100000, '7') + "x,0.65,IEC\n",
                ": line 2, column 3 \"d [mm]\": '7777777777777777777777777777777777777777…' is not a number"},
        BadFile{"long_json_token", "w.jsonl", "{\"wire\": \"" + std::string(100000, 'a') + "\x01\"}\n",
                ": line 1, column 100011: not JSON: syntax error while parsing value - invalid string: control "
                "character U+0001 (SOH) must be escaped to \\u0001; last read: "
                "'\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…'"},
        // Values no part can have, each at its column.
        BadFile{"diameter_zero", "w.csv", wireHeader + "0.6 mm,grade1,0,0.65,IEC\n",
                ": line 2, column 3 \"d [mm]\": '0' is not above 0, as the d of a wire must be"},
        BadFile{"overall_below_bare", "w.csv", wireHeader + "0.6 mm,grade1,0.6,0.55,IEC\n",
                ": line 2, column 4 \"od [mm]\": 0.55 mm is below the bare diameter d of 0.6 mm: the overall "
                "diameter is over the insulation"},
        BadFile{"json_negative_diameter", "w.jsonl",
                "{\"wire\": \"a\", \"insulation\": \"g\", \"d [mm]\": 0.5, \"od [mm]\": -0.6, \"basis\": \"b\"}\n",
                ": line 1, column \"od [mm]\": '-0.6' is not above 0, as the od of a wire must be"},
        BadFile{"inductance_factor_negative", "c.csv", coreHeader + "A,1,1,1,1,-1,N87,1,1,1,b\n",
                ": line 2, column 6 \"AL [nH]\": '-1' is not above 0, as the AL of a core must be"},
        BadFile{"volume_zero", "c.csv", coreHeader + "A,1,1,0,1,1,N87,1,1,1,b\n",
                ": line 2, column 4 \"Ve [mm^3]\": '0' is not above 0, as the Ve of a core must be"},
        BadFile{"frequency_exponent_below_1", "m.csv", materialHeader + "M,X,2,0.9,2.2,0,0,1,25000,1e5,0.4,b\n",
                ": line 2, column 4 \"alpha\": 0.9 is outside 1 to 3, the range of a Steinmetz exponent of a "
                "power ferrite"},
        BadFile{"flux_exponent_above_4", "m.csv", materialHeader + "M,X,2,1.3,4.5,0,0,1,25000,1e5,0.4,b\n",
                ": line 2, column 5 \"beta\": 4.5 is outside 1 to 4, the range of a Steinmetz exponent of a "
                "power ferrite"},
        // N87's parabola moved down: its minimum at 100 degC is -0.1.
        BadFile{"temperature_factor_negative", "m.csv",
                materialHeader + "M,X,2,1.3,2.2,0.0001244,0.02489,1.144,25000,1e5,0.4,b\n",
                ": line 2, column 8 \"ct0\": the temperature factor ct2*T^2 - ct1*T + ct0 is -0.101 at 100 degC: it "
                "must stay above 0 from -40 to 200 degC, as a loss does"},
        BadFile{"temperature_factor_falling_below_0", "m.csv",
                materialHeader + "M,X,2,1.3,2.2,0,0.01,1,25000,1e5,0.4,b\n",
                ": line 2, column 8 \"ct0\": the temperature factor ct2*T^2 - ct1*T + ct0 is -1 at 200 degC: it "
                "must stay above 0 from -40 to 200 degC, as a loss does"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(TableFiles, AFileThatCannotBeOpenedIsNamed) {
    // The path is named but no file is written there.
    const fs::path file = folder() / "none.csv";
    try {
        (void)readTable(file);
        ADD_FAILURE() << "read";
    } catch (const TableError& e) {
        // The part after "cannot be read: " is the system's wording for a missing file.
        EXPECT_EQ(std::string(e.what()), file.string() + ": cannot be read: No such file or directory");
        EXPECT_EQ(e.line(), 0);
    }
}

// Only a regular file is read, and none past the size a catalogue may have: a pipe or a device
// would hang the program or fill its memory.
TEST_F(TableFiles, OnlyARegularFileOfACatalogueSizeIsRead) {
    const fs::path good = write("w.csv", wireHeader + row);
    // A link counts as what it points to: one to a regular file is read like the file itself.
    const fs::path link = folder() / "link.csv";
    fs::create_symlink(good, link);
    EXPECT_EQ(readTable(link).rows().size(), 1u);

    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // reader that opened it before looking at its type would hang this test instead of failing it.
    const fs::path fifo = folder() / "fifo.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Starts as a good table, so that the size alone can be the reason for the refusal.
    const fs::path large = write("large.csv", wireHeader + row);
    // One byte past the limit, the smallest size that must be refused.
    fs::resize_file(large, catalogueMaxBytes + 1); // sparse: nothing is written
    const std::pair<fs::path, std::string> cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {folder(), "a folder, not a catalogue"},
        {large, "larger than 64 MiB, too large for a catalogue"},
    };
    // Each case has its own try, so one file that is wrongly read does not keep the others from
    // being checked.
    for (const auto& [file, fault] : cases)
        try {
            (void)readTable(file);
            ADD_FAILURE() << file << " read";
        } catch (const TableError& e) {
            EXPECT_EQ(std::string(e.what()), file.string() + ": " + fault);
        }
}

TEST_F(TableFiles, AUserFileGoesOnTopOfTheInstalledTableOrNotAtAll) {
    // These two files stand in for the installed data: the catalogue below is built from the
    // test's folder. Having no core file there is no error; that table is simply null.
    write("wires.csv", wireHeader + row + "0.6 mm,grade1,0.6,0.65,IEC\n");
    write("e96.csv", "mantissa\n100\n102\n");
    Catalogue c = Catalogue::installed(folder());
    ASSERT_NE(c.table("wire"), nullptr);
    EXPECT_EQ(c.table("core"), nullptr);
    // The mantissa column is both key and number: the row is found by the text "102" and gives the
    // value 102.
    EXPECT_EQ(c.find("e96", "102")->number("mantissa"), 102);

    // A row of a known key replaces that row in its place; a new one comes after.
    c.addFile(write("mine.csv", wireHeader + "0.5 mm,grade2,0.5,0.56,my own\n0.7 mm,grade1,0.7,0.75,IEC\n"));
    // Two installed rows and two of the user's, one of them under a known key, make 2 + 2 − 1 = 3.
    // The replaced row stays first and the new one comes last.
    const Table& wires = *c.table("wire");
    ASSERT_EQ(wires.rows().size(), 3u);
    EXPECT_EQ(wires.rows()[0].text("basis"), "my own");
    EXPECT_EQ(wires.rows()[2].key(), "0.7 mm");
    EXPECT_EQ(c.find("wire", "0.5 mm")->number("od"), 0.56);

    // A bad file adds none of its rows, not even those before the fault.
    const fs::path bad =
        write("bad.csv", wireHeader + "0.8 mm,grade1,0.8,0.85,IEC\n0.9 mm,grade1,x,0.95,IEC\n");
    // The fault is the "x" in the second row. The good 0.8 mm row before it must not get in
    // either, so the file has to be read to its end before the catalogue changes.
    EXPECT_THROW(c.addFile(bad), TableError);
    EXPECT_EQ(c.find("wire", "0.8 mm"), nullptr);
    // Asks the catalogue for the table again instead of using the reference taken before the
    // failed call.
    EXPECT_EQ(c.table("wire")->rows().size(), 3u);

    // The E96 series is the standard's.
    try {
        c.addFile(write("e.csv", "# mine\nmantissa\n101\n"));
        ADD_FAILURE() << "added";
    } catch (const TableError& e) {
        EXPECT_EQ(std::string(e.what()),
                  (folder() / "e.csv").string() +
                      ": line 2, column 1 \"mantissa\": the e96 table is installed with "
                      "the program and takes no rows of one's own");
    }
    // The refused mantissa must be absent as well as reported.
    EXPECT_EQ(c.find("e96", "101"), nullptr);
}

TEST_F(TableFiles, UserAliasesFindTheirRowsFirst) {
    // Spelled out here because the shared core header has no aliases column, and this test is
    // about aliases.
    const std::string header =
        "core,aliases,Ae [mm^2],le [mm],Ve [mm^3],Amin [mm^2],AL [nH],material,breadth "
        "[mm],height [mm],MLT [mm],basis\n";
    write("cores.csv", header + "A,X,1,1,1,1,1,N87,1,1,1,b\n");
    Catalogue c = Catalogue::installed(folder());
    // Both rows claim the alias X. Within one file that is refused, as duplicate_alias shows;
    // between an installed table and a user's file it is allowed, and the user's row wins. The
    // keys differ, so A is not replaced and can still be found by its own name.
    c.addFile(write("mine.csv", header + "B,X,2,1,1,1,1,N87,1,1,1,b\n"));
    EXPECT_EQ(c.find("core", "X")->key(), "B");
    EXPECT_EQ(c.find("core", "A")->key(), "A");
}

// Reads the program's own data folder instead of one made for the test, so it needs no fixture and
// depends on the data being in place.
TEST(InstalledTables, AllReadAndTheE96SeriesIsComplete) {
    const Catalogue c = Catalogue::installed();
    const Table* e96 = c.table("e96");
    // Fatal, because the pointer is used next; the message names the folder that was searched.
    ASSERT_NE(e96, nullptr) << "no e96.csv in " << dataDirectory();
    // Also fatal: front() and back() below need rows. The count and both ends are checked, not the
    // values between them; the ends rely on the rows keeping the file's ascending order.
    ASSERT_EQ(e96->rows().size(), 96u);
    EXPECT_EQ(e96->rows().front().number("mantissa"), 100);
    EXPECT_EQ(e96->rows().back().number("mantissa"), 976);
}

} // namespace
} // namespace varnesk
