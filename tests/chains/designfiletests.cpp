// Design files and the names from captions: a saved design reads back exactly, every fault of a
// file is refused with its reason, texts change decimal symbol only where they keep their
// reading, and a caption's symbol names its field.

#include "design/designfile.h"
#include "model/fieldnames.h"
#include "pagetexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace varnesk::testing {
namespace {

// Writes the page's untouched default texts and reports no result as computed, so the file holds
// an empty "computed" list. The fault rows below search for that literal text to put other content
// in its place.
std::string defaultFileOf(const PageSpec& page, DecimalSymbol symbol = DecimalSymbol()) {
    return designFileText(page, PageTexts(page, symbol), symbol, [](FieldId) { return false; });
}

// The PSR defaults with one text replaced, as a file's content.
std::string psrFileWith(std::string_view from, std::string_view to) {
    // Only the first match is replaced, so the searched text must be specific enough to hit the
    // intended place and must follow the writer's spacing exactly. If the layout of saved files
    // changes, these needles have to change with it.
    std::string content = defaultFileOf(psrPage());
    const std::size_t at = content.find(from);
    // This check records a failure but does not stop the function. With no match, the replace
    // below then throws std::out_of_range, so a stale needle can never hand back an unspoiled
    // file.
    EXPECT_NE(at, std::string::npos) << from;
    return content.replace(at, from.size(), to);
}

// Each page makes the full round trip: the texts are saved, parsed, and applied to a second set of
// texts. The parsed design is checked on its own before it is applied, so a failure shows which
// half lost something.
TEST(DesignFile, ReadsBackEveryTextAndWhichResultsWereComputed) {
    for (const PageSpec* page : allPages()) {
        SCOPED_TRACE(page->key);
        PageTexts texts(*page);
        // The chain runs before the odd texts are put in. The results are then those of readable
        // defaults, and the unreadable boxes only have to survive saving.
        texts.press("design");
        // Texts a person may leave in a box: a unit, quotes, a backslash, CJK, nothing at all.
        texts.setText(0, "5 V \"x\" \\ 五");
        texts.setText(1, "");
        // One result is singled out as not computed while the predicate answers true for
        // everything else. A reader that ignored the list, or flagged all results alike, would
        // fail on one side or the other.
        const FieldId firstResult = page->chain("design")->results().front();
        const std::string content =
            designFileText(*page, texts, DecimalSymbol(), [&](FieldId id) { return id != firstResult; });
        const SavedDesign design = parseDesign(content);
        EXPECT_EQ(design.page, page);
        EXPECT_EQ(design.symbol, DecimalSymbol());
        EXPECT_EQ(design.texts, texts.all());
        // Input fields are expected to come back flagged true as well, although a file may not
        // name an input under "computed". The flag therefore tells something only about result
        // fields.
        for (std::size_t i = 0; i < page->fields.size(); ++i)
            EXPECT_EQ(design.computed[i], i != firstResult) << page->fields[i].name;
        // The shape of varnesk-cli --json: page, symbol, the texts by name in panel order.
        EXPECT_TRUE(content.starts_with("{\n  \"page\": \"" + std::string(page->key) +
                                        "\",\n  \"decimalSymbol\": \".\",\n  \"fields\": {\n    \"" +
                                        std::string(page->fields[0].name) + "\": "))
            << content;

        // The second set is changed first, so that applying the design has to overwrite a text
        // already there. Starting from plain defaults would not show whether old texts are
        // replaced.
        PageTexts reopened(*page);
        reopened.set(page->fields[2].name, "changed");
        applyDesign(design, reopened);
        EXPECT_EQ(reopened.all(), texts.all());
    }
}

// The limit is the same for saving and reading, and it is tested at both sides of its edge: 1000
// bytes pass and 1001 are refused. Refusing at saving time keeps a person from writing a file that
// the reader would then reject.
TEST(DesignFile, ATextTooLongToOpenAgainIsNotSaved) {
    PageTexts texts(psrPage());
    // The longest text a file keeps is saved and opens again.
    const std::string longest(designTextMaxBytes, '1');
    // The limit counts bytes, not characters. The filler is a one-byte digit, so here the string's
    // length and its size in the file's terms agree.
    texts.set("Vo", longest);
    EXPECT_EQ(parseDesign(designFileText(psrPage(), texts, DecimalSymbol())).texts[psrPage().id("Vo")],
              longest);
    texts.set("Vo", std::string(designTextMaxBytes + 1, '1'));
    // The message is part of what is tested, so the exception is caught and compared instead of
    // using EXPECT_THROW. If nothing is thrown, the failure line after the call reports it.
    try {
        designFileText(psrPage(), texts, DecimalSymbol());
        ADD_FAILURE() << "saved";
    } catch (const DesignFileError& e) {
        EXPECT_STREQ(e.what(), "the text of Vo is 1001 bytes long; a design file keeps texts of up to 1000");
    }
}

// The PSR defaults saved from a session, with the check parameters and the build request.
std::string psrSessionFileWith(std::string_view from, std::string_view to) {
    // Saving from a session also writes "checkParameters" and "buildRequest", which the overload
    // used by psrFileWith leaves out. Rows that spoil one of those parts must start from this
    // text, or their needle would not be found.
    DesignSession session(psrPage(), DecimalSymbol());
    std::string content = designFileText(session);
    const std::size_t at = content.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return content.replace(at, from.size(), to);
}

// Three things are covered: a full session comes back, saving it again gives the same text, and a
// file that lacks some or all of these parts falls back to defaults.
TEST(DesignFile, KeepsTheCheckParametersAndTheBuildRequest) {
    DesignSession session(psrPage(), DecimalSymbol());
    session.setText(psrPage().id("Vo"), "5");
    session.press("design");
    session.checkOptions().set("vorHighest", 130);
    session.checkOptions().set("boundaryBand", 0.0125);
    // This must stay a reference: the lines below edit the session's own choice through it, and
    // edits to a copy would never reach the saved file.
    BuildChoice& choice = session.buildChoice();
    // The texts and kinds set here differ from what a new session saves, such as margin, ps,
    // grade2 and a J of 5. A setting lost on the way would come back as its default and so be
    // noticed.
    choice.core = "EPC 25";
    choice.settings.material = "N87";
    choice.settings.insulation = Insulation::tiw;
    choice.settings.arrangement = Arrangement::psp;
    choice.settings.enamel = "heavy";
    choice.settings.currentDensity = 6.5;
    choice.settings.tapeThickness = 0.0635; // no short binary fraction: the value comes back exactly
    choice.settings.ambient = -10;
    choice.settings.outputEsr = 0.05;
    const std::string content = designFileText(session);

    // A fresh session takes the design, so every value found in it below that is not a default
    // must have come through the file.
    DesignSession reopened(psrPage(), DecimalSymbol());
    applyDesign(parseDesign(content), reopened);
    EXPECT_EQ(reopened.texts().text(psrPage().id("Vo")), "5");
    // The flag comes from the file's "computed" list, since no action is pressed in the reopened
    // session.
    EXPECT_TRUE(reopened.computed(psrPage().id("n")));
    EXPECT_EQ(reopened.checkOptions(), session.checkOptions());
    const BuildChoice& back = reopened.buildChoice();
    EXPECT_EQ(back.core, "EPC 25");
    EXPECT_EQ(back.settings.material, "N87");
    EXPECT_EQ(back.settings.insulation, Insulation::tiw);
    EXPECT_EQ(back.settings.arrangement, Arrangement::psp);
    EXPECT_EQ(back.settings.enamel, "heavy");
    // The numeric settings are compared through the parameter tables, whose entries point to the
    // member that holds the value. A parameter added to either table is covered here without a
    // further line, and settings left at their defaults are compared too.
    for (const auto list : {buildParameters(), simulationParameters()})
        for (const BuildParameter& p : list)
            EXPECT_EQ(back.settings.*p.value, choice.settings.*p.value) << p.name;
    // Saving again must give the same bytes. This also covers whatever the writer puts out that
    // has no check of its own above.
    EXPECT_EQ(designFileText(reopened), content);

    // A file of before, with neither, and a file that gives only some of them take the defaults.
    const SavedDesign old = parseDesign(defaultFileOf(psrPage()));
    // A missing part is no fault. It reads as if the session had never been changed, which keeps
    // files holding only texts usable.
    EXPECT_EQ(old.checks, CheckOptions());
    EXPECT_EQ(old.build.core, "");
    EXPECT_EQ(old.build.settings.currentDensity, BuildSettings().currentDensity);
    // The replacement adds both parts after the "computed" list, each with a single value.
    // Defaults are thus filled in per value, not per part: Ta becomes 60 while J, which the file
    // does not give, keeps its default.
    const SavedDesign some = parseDesign(psrFileWith(
        "\"computed\": []",
        R"("computed": [], "checkParameters": {"switchRating": 800}, "buildRequest": {"settings": {"Ta": 60}})"));
    // The expected options are built by changing one default. Comparing the whole object then also
    // proves that no other check parameter moved.
    CheckOptions expected;
    expected.set("switchRating", 800);
    EXPECT_EQ(some.checks, expected);
    EXPECT_EQ(some.build.settings.ambient, 60);
    EXPECT_EQ(some.build.settings.currentDensity, BuildSettings().currentDensity);
    EXPECT_EQ(some.build.settings.insulation, Insulation::margin);
}

// One spoiled file and the complete message it must give. The first member only labels the case in
// the test's output.
struct BadContent {
    const char* what;
    std::string content;
    std::string fault;
};

// Where a row causes two faults, the expected message also fixes which one is reported. Renaming
// Vo to Voo leaves Vo without a text as well, yet the unknown name is reported, since that is what
// the person must correct.
TEST(DesignFile, RefusesEveryFaultWithItsReason) {
    // The sound text is needed only to be cut in half for the truncated case; the other rows spoil
    // their own copy.
    const std::string good = defaultFileOf(psrPage());
    const BadContent cases[] = {
        {"empty", "", "empty: a design file holds a JSON object"},
        {"not JSON", "page=psr\n", "not JSON: a syntax error at line 1, column 1"},
        {"truncated", good.substr(0, good.size() / 2), "truncated: the JSON ends before it is complete"},
        {"not UTF-8", psrFileWith("\"26.5\"", "\"26\xff\""), "not UTF-8 text (at line 7, column 14)"},
        // The column counts characters: each of 五 is three bytes.
        {"not UTF-8 after CJK", psrFileWith("\"26.5\"", "\"五五五\xff\""),
         "not UTF-8 text (at line 7, column 15)"},
        {"no object", "[1, 2]", "not a design: the JSON is no object"},
        {"no page", "{\"fields\": {}}", "no \"page\": not a design"},
        {"unknown page", psrFileWith("\"psr\"", "\"qsr\""), "unknown page 'qsr' (pages: psr, ssr)"},
        {"page not text", psrFileWith("\"psr\"", "1"), "\"page\" is not a text"},
        {"no symbol", psrFileWith("\"decimalSymbol\": \".\",", ""),
         "no \"decimalSymbol\": the texts cannot be read without it"},
        {"symbol a digit", psrFileWith("\"decimalSymbol\": \".\"", "\"decimalSymbol\": \"5\""),
         "\"decimalSymbol\" is not one character that can separate a number's fraction"},
        {"symbol two characters", psrFileWith("\"decimalSymbol\": \".\"", "\"decimalSymbol\": \".,\""),
         "\"decimalSymbol\" is not one character that can separate a number's fraction"},
        {"unknown field", psrFileWith("\"Vo\":", "\"Voo\":"), "page psr has no field 'Voo'"},
        {"field of the other page", psrFileWith("\"Vo\":", "\"Vovp\":"), "page psr has no field 'Vovp'"},
        {"missing field", psrFileWith("\"Vo\": \"26.5\",", ""), "no text for the field Vo"},
        {"field twice", psrFileWith("\"Vo\": \"26.5\",", "\"Vo\": \"26.5\", \"Vo\": \"5\","),
         "the key 'Vo' is given twice in one object"},
        {"number, not text", psrFileWith("\"26.5\"", "26.5"), "the text of Vo is not a JSON string"},
        {"text too long", psrFileWith("\"26.5\"", "\"" + std::string(1001, '2') + "\""),
         "the text of Vo is 1001 bytes long, more than the 1000 a design file keeps"},
        {"unknown key", psrFileWith("\"fields\":", "\"build\": {}, \"fields\":"), "unknown key 'build'"},
        {"computed input", psrFileWith("\"computed\": []", "\"computed\": [\"Vo\"]"),
         "\"computed\" names 'Vo', which is no result field of page psr"},
        {"computed not a list", psrFileWith("\"computed\": []", "\"computed\": \"n\""),
         "\"computed\" is not a list of field names"},
        {"number past a double", psrFileWith("\"computed\": []", "\"computed\": [1e999]"),
         "not JSON that a design can hold: a number past the range of a double"},
        {"unknown check parameter", psrSessionFileWith("\"switchRating\"", "\"switchRatings\""),
         "\"checkParameters\" names 'switchRatings', which is no check parameter"},
        {"check parameter as text",
         psrSessionFileWith("\"switchRating\": 650.0", "\"switchRating\": \"650\""),
         "the value of switchRating is not a JSON number"},
        {"check parameter not taken", psrSessionFileWith("\"switchRating\": 650.0", "\"switchRating\": -1"),
         "the check parameter switchRating is -1; it takes a number above 0"},
        {"check parameters not an object",
         psrFileWith("\"computed\": []", "\"computed\": [], \"checkParameters\": 5"),
         "\"checkParameters\" is not an object of check parameters and their values"},
        {"unknown build key", psrSessionFileWith("\"core\": \"\"", "\"cores\": \"\""),
         "\"buildRequest\" has an unknown key 'cores'"},
        {"core not text", psrSessionFileWith("\"core\": \"\"", "\"core\": 25"),
         "\"buildRequest\": \"core\" is not a text"},
        {"bad insulation", psrSessionFileWith("\"margin\"", "\"tape\""),
         "\"buildRequest\": the insulation 'tape' is neither margin nor tiw"},
        {"bad arrangement", psrSessionFileWith("\"ps\"", "\"sps\""),
         "\"buildRequest\": the arrangement 'sps' is neither ps nor psp"},
        {"empty enamel", psrSessionFileWith("\"grade2\"", "\"\""),
         "\"buildRequest\": the enamel's class is empty"},
        {"unknown setting", psrSessionFileWith("\"J\":", "\"JJ\":"),
         "\"buildRequest\": \"settings\" names 'JJ', which is no build setting"},
        {"setting not taken", psrSessionFileWith("\"J\": 5.0", "\"J\": 0"),
         "the build setting J is 0; it takes a number above 0 below 1000000 in A/mm²"},
        {"fractional tape layers", psrSessionFileWith("\"tapeLayers\": 3.0", "\"tapeLayers\": 2.5"),
         "the build setting tapeLayers is 2.5; it takes a whole number from 0 below 1000000"},
        {"lowest limit above the highest", psrSessionFileWith("\"vorLowest\": 60.0", "\"vorLowest\": 120"),
         "the check parameter vorLowest is 120, above vorHighest 100: a range's lowest limit may not lie "
         "above "
         "its highest"},
        {"build text too long",
         psrSessionFileWith("\"material\": \"\"", "\"material\": \"" + std::string(1001, 'N') + "\""),
         "\"buildRequest\": \"material\" is 1001 bytes long, more than the 1000 a design file keeps"},
        // Keys and values are quoted short, with their control characters escaped.
        {"control characters", psrFileWith("\"Vo\":", "\"V\\u001b[2J\\u0007o\":"),
         "page psr has no field 'V\\x1b[2J\\x07o'"},
        {"long key", psrFileWith("\"Vo\":", "\"" + std::string(5000, 'V') + "\":"),
         "page psr has no field '" + std::string(40, 'V') + "…'"},
        // Nesting: 64 levels are read (and refused for what they hold), 65 are not parsed.
        {"nested 64 levels",
         psrFileWith("\"computed\": []", "\"computed\": [" + std::string(62, '[') + std::string(63, ']')),
         "\"computed\" names " + std::string(40, '[') + "…, which is no result field of page psr"},
        {"nested 65 levels",
         psrFileWith("\"computed\": []", "\"computed\": [" + std::string(63, '[') + std::string(64, ']')),
         "at line 54, column 78: objects and lists nested more than 64 levels deep, far more than a design "
         "file "
         "holds"},
    };
    for (const BadContent& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Only the design file's own error type is caught. An exception of another type, such
            // as one escaping from the JSON reader, would end the test as a failure and skip the
            // remaining rows.
            parseDesign(c.content);
            ADD_FAILURE() << "read";
        } catch (const DesignFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.fault);
        }
    }
}

// The command line's output has the same core as a saved design plus parts of its own. Those keys
// must be accepted and passed over, although a key such as "build" is refused as unknown.
TEST(DesignFile, OpensTheCommandLinesJsonOutputAndLeavesOutResultsNotMarkedComputed) {
    // The object is put together by hand, with the field names and default texts placed between
    // quotes unescaped. That works only while no default text of this page contains a quote, a
    // backslash or a control character.
    const std::string output = R"({"page": "ssr", "decimalSymbol": ".", "fields": {)" + [] {
        std::string fields;
        for (const FieldSpec& f : ssrPage().fields)
            fields += (fields.empty() ? "\"" : ", \"") + std::string(f.name) + "\": \"" +
                      std::string(f.defaultText) + "\"";
        return fields;
    }() + R"(}, "units": {"Vo": "V"}, "stops": [], "checks": [{"id": "x"}], "explain": []})";
    const SavedDesign design = parseDesign(output);
    EXPECT_EQ(design.page, &ssrPage());
    // The texts of results are still read when nothing marks them as computed; only the flags
    // checked below tell the two cases apart.
    EXPECT_EQ(design.texts, PageTexts(ssrPage()).all());
    // The output has no "computed" list, so the result n counts as not computed, while the input
    // Vo is flagged true without being named.
    EXPECT_TRUE(design.computed[ssrPage().id("Vo")]);
    EXPECT_FALSE(design.computed[ssrPage().id("n")]);
}

// A null pointer and an empty string mean different things here: null expects a refusal, while ""
// expects the conversion to succeed and leave an empty text.
struct Conversion {
    std::string text;
    const char* converted; // null: refused
};

// The rule compares how a text reads before and after. A number has its symbol swapped, so "0,45"
// becomes "0.45". A text that is no number under either symbol stays as it is. "1.5" in a comma
// file is refused, because it would silently turn from unreadable into a number.
TEST(DesignFile, ConvertsTextsToAnotherDecimalSymbolOnlyWhereTheyReadTheSame) {
    const Conversion cases[] = {
        {"0,45", "0.45"},   {" -1,5e3 ", " -1.5e3 "}, {",", "."}, {"26", "26"}, {"5 V", "5 V"},
        {"", ""},           {"1E400", "1E400"}, // too large either way
        {"1,2,3", "1,2,3"}, {"abc.", "abc."},   // no number either way
        {"1.5", nullptr},   {".", nullptr},     // no number with ",", but one with "."
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.text);
        SavedDesign design = parseDesign(defaultFileOf(psrPage(), DecimalSymbol(U',')));
        // The text is put into the parsed design directly, so the rows need no JSON escaping and
        // the test concerns the conversion alone.
        design.texts[psrPage().id("Io")] = c.text;
        if (!c.converted) {
            try {
                convertDecimalSymbol(design, DecimalSymbol(U'.'));
                ADD_FAILURE() << "converted";
            } catch (const DesignFileError& e) {
                // The message names the text, the field and both symbols, because the person has
                // to choose between correcting the file and opening it under the old symbol.
                EXPECT_EQ(
                    std::string(e.what()),
                    "the text '" + c.text +
                        "' of Io is no number with the file's decimal symbol ',', but would be one with "
                        "'.'; correct it in the file, or open the file where the decimal symbol is ','");
            }
            continue;
        }
        // A second field holds a plain comma number in every accepted row. It shows that a text
        // left alone, such as "5 V", does not stop the rest of the design from being converted.
        design.texts[psrPage().id("Vo")] = "26,5";
        convertDecimalSymbol(design, DecimalSymbol(U'.'));
        EXPECT_EQ(design.texts[psrPage().id("Io")], c.converted);
        EXPECT_EQ(design.texts[psrPage().id("Vo")], "26.5");
        // The design's symbol must change together with its texts; otherwise "26.5" would later be
        // read as a text of a comma design.
        EXPECT_EQ(design.symbol, DecimalSymbol(U'.'));
    }
}

TEST(DesignFile, OpeningNamesTheFileAndRefusesWhatIsNoDesignFile) {
    // The process id in the name keeps test programs running at the same time from writing into
    // each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("varnesk-designfile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto write = [&](const char* name, const std::string& content) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed out for opening. Binary mode keeps the bytes as given.
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    };
    const std::string good = write("good.varnesk", psrFileWith("\"26.5\"", "\"12.5\""));
    // The file was saved with "." but is opened for ",", so opening includes the conversion: 12.5
    // comes back as 12,5 and the design carries the caller's symbol.
    const SavedDesign design = openDesignFile(good, DecimalSymbol(U','));
    EXPECT_EQ(design.texts[psrPage().id("Vo")], "12,5");
    EXPECT_EQ(design.symbol, DecimalSymbol(U','));

    const std::string link = (dir / "link.varnesk").string();
    // A link is judged by what it points to, so a design reached through one opens normally.
    std::filesystem::create_symlink(good, link);
    EXPECT_EQ(openDesignFile(link, DecimalSymbol()).texts[psrPage().id("Vo")], "12.5");

    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. Opening
    // must therefore refuse it without waiting, or this test would hang.
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Like the helpers above, but with a core chosen, so that the core's name is in the text to be
    // replaced. A needle that is not found makes replace throw.
    const auto withBuild = [](std::string_view from, std::string_view to) {
        DesignSession session(psrPage(), DecimalSymbol());
        session.buildChoice().core = "EPC 25";
        std::string content = designFileText(session);
        return content.replace(content.find(from), from.size(), to);
    };
    // The files are written while this table is built, so they all exist before the loop below.
    // The large one is just one byte over the limit and holds only spaces, which shows that the
    // size is reported and not the missing JSON.
    const std::pair<std::string, std::string> cases[] = {
        {(dir / "missing.varnesk").string(), "No such file or directory"},
        {dir.string(), "a folder, not a design file"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        // A part the catalogues lack is refused as the command line's options refuse it.
        {write("material.varnesk", withBuild("\"material\": \"\"", "\"material\": \"N88\"")),
         "\"buildRequest\": no material 'N88' in the material catalogue"},
        {write("core.varnesk", withBuild("\"EPC 25\"", "\"EPC 26\"")),
         "\"buildRequest\": no core 'EPC 26' in the core catalogue"},
        {write("enamel.varnesk", withBuild("\"grade2\"", "\"grade7\"")),
         "\"buildRequest\": no wire class 'grade7' in the wire catalogue"},
        {write("tiw.varnesk", withBuild("\"grade2\"", "\"tiw\"")),
         "\"buildRequest\": no wire class 'tiw' in the wire catalogue"},
        {write("large.varnesk", std::string(designFileMaxBytes + 1, ' ')),
         "larger than 1 MiB, too large for a design file"},
        {write("bad.varnesk", "{"), "truncated: the JSON ends before it is complete"},
    };
    // The material is found when written in lower case, and the design keeps the file's spelling
    // instead of the catalogue's.
    EXPECT_EQ(openDesignFile(write("n87.varnesk", withBuild("\"material\": \"\"", "\"material\": \"n87\"")),
                             DecimalSymbol())
                  .build.settings.material,
              "n87");
    for (const auto& [path, fault] : cases) {
        try {
            openDesignFile(path, DecimalSymbol());
            ADD_FAILURE() << path << " opened";
        } catch (const DesignFileError& e) {
            // Opening puts the path and a colon before the reason, for system errors and for
            // faults of the content alike. The truncated file shows this: the rest of its message
            // is what parseDesign gives without a path.
            EXPECT_EQ(std::string(e.what()), path + ": " + fault);
        }
    }
    std::filesystem::remove_all(dir);
}

// An alias is the symbol shown in a field's caption, listed only where it differs from the field's
// name. The lookup accepts both, and which aliases exist depends on the page.
TEST(FieldNames, ACaptionsSymbolNamesItsFieldWhereItDiffersFromTheName) {
    // Each pair is a field's name and then its alias, in the order of the page's fields. The lists
    // are compared whole, so an alias that appears, vanishes or moves fails the test.
    const std::vector<std::pair<std::string_view, std::string_view>> psr{
        {"ACVmin", "Vacmin"}, {"ACVmax", "Vacmax"}, {"efficiency", "η"}, {"Bm", "Bmax"},
        {"Vthoc", "Vth_oc"},  {"Vccd", "Vcc_d"},    {"Vod", "Vo_d"},     {"zBm", "zBmax"}};
    const std::vector<std::pair<std::string_view, std::string_view>> ssr{
        {"ef", "η"}, {"Vccd", "Vcc_d"}, {"Vod", "Vo_d"}};
    for (const auto& [page, expected] : {std::pair{&psrPage(), psr}, std::pair{&ssrPage(), ssr}}) {
        SCOPED_TRACE(page->key);
        std::vector<std::pair<std::string_view, std::string_view>> aliases;
        // An empty alias means that the caption offers no other name, and such fields are left out
        // of the collected list.
        for (std::size_t i = 0; i < page->fields.size(); ++i)
            if (const std::string_view alias = captionAlias(*page, static_cast<FieldId>(i)); !alias.empty())
                aliases.emplace_back(page->fields[i].name, alias);
        EXPECT_EQ(aliases, expected);
        for (const auto& [name, alias] : expected)
            EXPECT_EQ(findFieldOrAlias(*page, alias), page->find(name)) << alias;
        // Names win: SSR's Vth_oc is its own field, and "(1/K:…)" or "(20K~100K)" name nothing.
        EXPECT_EQ(findFieldOrAlias(*page, "Vo"), page->find("Vo"));
        EXPECT_EQ(findFieldOrAlias(*page, "1/K"), std::nullopt);
        EXPECT_EQ(findFieldOrAlias(*page, "20K~100K"), std::nullopt);
        // Many fields report an empty alias, so an empty name must be turned away and not matched
        // to the first of them.
        EXPECT_EQ(findFieldOrAlias(*page, ""), std::nullopt);
        EXPECT_EQ(fieldNamesAndAliases(*page).size(), page->fields.size() + expected.size());
    }
    // The same word is an alias in PSR, where it leads to Vthoc, so a lookup is meaningful only
    // together with its page.
    EXPECT_EQ(findFieldOrAlias(ssrPage(), "Vth_oc"), ssrPage().find("Vth_oc"));
}

} // namespace
} // namespace varnesk::testing
