// varnesk-cli: the calculator pages on the command line, one design or a CSV batch.

#include "batch.h"
#include "buildoutput.h"
#include "buildrun.h"
#include "catalogue/maswires.h"
#include "catalogue/table.h"
#include "design/designfile.h"
#include "designoutput.h"
#include "fieldlist.h"
#include "help.h"
#include "masfile.h"
#include "number/numbertext.h"
#if VARNESK_WITH_SIMULATION
#include "simulationoutput.h"
#endif
#include "single.h"
#include "suggest.h"
#include "sweeprun.h"
#include "usageerror.h"
#include "utf8text.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <map>
#include <span>

#ifndef VARNESK_VERSION
#define VARNESK_VERSION "unknown"
#endif

namespace varnesk::cli {
namespace {

constexpr std::string_view programName = "varnesk-cli";

// Used twice: for the clash of options in exclusions() and for a --report whose file name is
// empty.
constexpr std::string_view reportExcludes = "--report FILE writes the report of a single design: give a file "
                                            "name, and no --fields, --batch or --sweep";

std::string pageList() {
    std::string list;
    for (const PageSpec* p : allPages())
        list += (list.empty() ? "" : ", ") + std::string(p->key);
    return list;
}

// Gives the page itself and not a copy, since openDesign compares pages by address. An unknown key
// ends in a usage error that lists the pages and may suggest a near one.
const PageSpec& pageFor(std::string_view key) {
    if (const PageSpec* page = findPage(key))
        return *page;
    std::vector<std::string_view> keys;
    for (const PageSpec* p : allPages())
        keys.push_back(p->key);
    throw UsageError("unknown page '" + validUtf8(key) + "' (pages: " + pageList() + ")" +
                     didYouMean(key, keys));
}

// The ITEM option's help: every action word of the pages, each once.
std::string itemHelp() {
    std::vector<std::string_view> words;
    for (const PageSpec* p : allPages())
        for (std::string_view w : pageWords(*p))
            if (std::ranges::find(words, w) == words.end())
                words.push_back(w);
    std::string text = "NAME=TEXT";
    // The last word is joined by "or", the others by a comma: the words a, b and c give
    // "NAME=TEXT, a, b or c".
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i + 1 == words.size() ? " or " : ", ") + std::string(words[i]);
    return text + " (batch mode and sweeps: NAME=TEXT items first)";
}

Language languageFrom(std::string_view code) {
    if (const auto language = languageFromCode(code))
        return *language;
    throw UsageError("bad --language '" + validUtf8(code) + "': give en (English) or zh (Chinese)");
}

// One character, not one that the number texts themselves use.
DecimalSymbol decimalSymbolFrom(std::string_view text) {
    const DecimalSymbol symbol = DecimalSymbol::fromText(text);
    // fromText falls back to "." for a text it cannot read, so only an exact match is one character.
    const bool oneCharacter = symbol.utf8() == text;
    if (!oneCharacter || !isDecimalSymbolUsable(symbol))
        throw UsageError(
            "bad --decimal-symbol '" + validUtf8(text) +
            "': give one character that is not a digit, sign, 'e', 'E', blank or control character");
    return symbol;
}

// One byte that can stand between CSV cells.
char delimiterFrom(std::string_view text) {
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and pass
    // the comparison. A semicolon or a tab is accepted; an empty text or two characters fail on
    // the size.
    const bool usable = text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80 && text[0] != '"' &&
                        text[0] != '\r' && text[0] != '\n' && text[0] != '\0';
    if (!usable)
        throw UsageError("bad --delimiter '" + validUtf8(text) +
                         "': give one ASCII character other than a quote or a line break");
    return text[0];
}

// A user's data table on top of the installed ones. A bad file is a usage error and adds
// nothing; a bad installed table ends the run as any other failure. The wires of a MAS file that
// the build cannot wind are counted on standard error, by type.
void addCatalogue(const std::string& file) {
    // Fetched outside the try, so that a TableError from the installed tables is not mistaken for
    // one of the user's file: the former leaves run and ends with status 1, the latter becomes a
    // UsageError with status 2.
    Catalogue& catalogue = programCatalogue();
    try {
        std::vector<SkippedKind> skipped;
        // True means that the file was a MAS file and its wires are added; otherwise it is read as
        // an ordinary data table below.
        if (addMasWireFile(file, &skipped)) {
            if (!skipped.empty())
                std::cerr << programName << ": " << validUtf8(file)
                          << ": skipped the wires the build cannot wind yet: "
                          << validUtf8(skippedText(skipped)) << '\n';
            return;
        }
        catalogue.addFile(file);
    } catch (const TableError& e) {
        throw UsageError(validUtf8(e.what()));
    } catch (const WireFileError& e) {
        throw UsageError(validUtf8(e.what()));
    }
}

// The design saved in a file, in the notation of the decimal symbol; its page must be `page`.
SavedDesign openDesign(const PageSpec& page, const std::string& path, DecimalSymbol symbol) {
    try {
        SavedDesign design = openDesignFile(path, symbol);
        // Compared by address: the page of a loaded design and the page found by its key must be
        // the same PageSpec object.
        if (design.page != &page)
            throw UsageError(validUtf8(path) + " holds a design of the page " +
                             std::string(design.page->key) + ", not " + std::string(page.key));
        return design;
    } catch (const DesignFileError& e) {
        throw UsageError(validUtf8(e.what()));
    }
}

// The value of a check parameter's option, read as a field's text is.
double parameterFrom(const CheckParameter& parameter, std::string_view text, DecimalSymbol symbol) {
    const std::optional<double> value = readParameter(parameter, text, symbol);
    if (!value)
        throw UsageError("bad " + std::string(parameter.option) + " '" + validUtf8(text) + "': give " +
                         refusalWords(parameter));
    return *value;
}

// Options that exclude each other, declared to CLI11 by excludes(), each group with the sentence
// its usage error gives. The groups stand in the order the run reads its options, so that of
// several clashes the first is told.
struct Exclusion {
    // The group is broken when at least one of `options` and at least one of `excluded` are given;
    // two names within the same list do not clash by this group.
    std::vector<std::string_view> options;
    std::vector<std::string_view> excluded;
    std::string_view message;
};

// The one source of both the parser's rules and the sentences told to the user. The order of the
// rows counts: with --batch, --sweep and --report together, the first row matches and its sentence
// is the one printed.
const std::vector<Exclusion>& exclusions() {
    static const std::vector<Exclusion> list{
        {{"--batch"},
         {"--sweep"},
         "--batch and --sweep exclude each other: a run reads designs or makes a grid"},
        {{"--report"}, {"--fields", "--batch", "--sweep"}, reportExcludes},
        {{"--open"},
         {"--fields", "--batch", "--sweep"},
         "--open FILE starts a single design: give no --fields, --batch or --sweep"},
        {{"--save"},
         {"--fields", "--batch", "--sweep"},
         "--save FILE keeps a single design: give no --fields, --batch or --sweep"},
        {{"--materials"},
         {"--cores", "--wires"},
         "--cores, --wires and --materials list one catalogue each: give one"},
        {{"--cores"}, {"--wires"}, "--cores and --wires list one catalogue each: give one"},
        {{"--materials"},
         {"ITEM", "--fields", "--batch", "--sweep"},
         "--materials lists a catalogue and takes no ITEM, --fields, --batch or --sweep"},
        {{"--cores", "--wires"},
         {"ITEM", "--fields", "--batch", "--sweep"},
         "--cores and --wires list a catalogue and take no ITEM, --fields, --batch or --sweep"},
        {{"--fields"},
         {"ITEM", "--batch", "--sweep"},
         "--fields lists the page's fields and takes no ITEM, --batch or --sweep"},
        {{"--explain"},
         {"--batch", "--sweep"},
         "--explain goes with a single design, not with --batch or --sweep"},
        {{"--mas", "--open-mas"},
         {"--fields", "--batch", "--sweep"},
         "--mas and --open-mas go with a single build, not with --fields, --batch or --sweep"},
        {{"--open-mas"}, {"--core"}, "--open-mas FILE gives the core: give no --core"},
    };
    return list;
}

void declareExclusions(CLI::App& app) {
    // The options by name in one pass: a lookup by name scans every option.
    std::map<std::string, CLI::Option*> byName;
    // get_name gives "--fields" for an option and "ITEM" for a positional, the spellings that
    // exclusions() uses.
    for (CLI::Option* option : app.get_options())
        byName.emplace(option->get_name(), option);
    // Declares each pair of a group: --cores and --wires against four names make eight. CLI11
    // enters an exclusion on both sides, so one direction is enough. at() throws for a name not
    // declared yet, which ends the program at its start and not in a later run.
    for (const Exclusion& e : exclusions())
        for (std::string_view option : e.options)
            for (std::string_view excluded : e.excluded)
                byName.at(std::string(option))->excludes(byName.at(std::string(excluded)));
}

// The sentence of the first declared group the command line breaks.
std::string_view exclusionMessage(const CLI::App& app) {
    // app.count takes the name as a string and throws for an undeclared option, so the names in
    // the table have to exist here as well.
    const auto given = [&app](std::string_view option) { return app.count(std::string(option)) > 0; };
    for (const Exclusion& e : exclusions())
        if (std::ranges::any_of(e.options, given) && std::ranges::any_of(e.excluded, given))
            return e.message;
    // Reached when no group matches. An exclusion declared outside the table would end up here and
    // print an empty sentence, so new ones belong in exclusions().
    return {};
}

// A FILE option's value that begins with "--" is the next option, taken as a file name where the
// name was left out (`--mas --language=en`), unless given joined to the option (`--mas=--odd`).
void checkFileValues(const CLI::App& app, std::span<char* const> args) {
    for (const CLI::Option* option : app.get_options()) {
        // The type name is what marks an option as taking a file, so a new one needs
        // type_name("FILE") to be covered. CLI11 appends a validator's description to this name,
        // and an option with a described check would no longer match.
        if (option->get_type_name() != "FILE")
            continue;
        const std::string name = option->get_name();
        for (const std::string& value : option->results()) {
            // The parsed result no longer shows how the value was given, so the raw arguments are
            // searched: for `--save=--odd` the text "--save=--odd" is found, for `--save --json`
            // there is no "--save=--json" and the value is refused.
            const bool joined = std::ranges::find(args, name + "=" + value) != args.end();
            if (value.starts_with("--") && !joined)
                throw UsageError(name + " takes a FILE, and '" + validUtf8(value) +
                                 "' after it is an option: give the file name after " + name + ", or " +
                                 name + "=" + validUtf8(value) + " for a file of that name");
        }
    }
}

// Runs one command and returns its exit status. The options are declared and parsed first, then
// the texts are turned into values, with a saved design as the base and the given options laid
// over it. After that the first matching mode returns: a catalogue list, the field list, a batch
// or sweep, or else a single design. Errors in what the user gave come out as UsageError and
// return 2; other exceptions pass on to main.
int run(int argc, char** argv) {
    CLI::App app{"Computes flyback transformer designs on the pages of the Varnesk calculator: sets\n"
                 "the texts of number fields, presses the clear, design and verification buttons,\n"
                 "and prints every field of the page.",
                 std::string(programName)};
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(helpFooter());
    app.set_version_flag("--version", std::string(programName) + " " + VARNESK_VERSION,
                         "Print the version and exit");
    app.set_help_flag("-h,--help", "Print this help and exit");

    // CLI11 keeps references to these variables and fills them in app.parse. The initial values
    // are the defaults for options left out, so "zh" and "," go through the same readers as typed
    // texts.
    std::string pageKey;
    std::vector<std::string> items;
    std::string symbolText;
    bool json = false;
    bool batch = false;
    bool listFields = false;
    std::string languageCode = "zh";
    std::vector<std::string> sweeps;
    std::string delimiterText = ",";
    unsigned jobs = availableCores();
    bool passing = false;
    SingleOptions single;
    // Created at its full size because an option is bound to each element below; it must not grow
    // afterwards. Index i stands for the same parameter in checkParameters(), in this vector and
    // in single.checks.
    std::vector<std::string> parameterTexts(checkParameters().size());
    std::vector<std::string> catalogues;
    std::string openPath;
    BuildRequest build;
    app.add_option("PAGE", pageKey, "The page: psr or ssr (not needed by --cores, --wires and --materials)");
    app.add_option("ITEM", items, itemHelp());
    app.add_option("--decimal-symbol", symbolText,
                   "The decimal separator, one character (default: the locale's)")
        ->type_name("C");
    app.add_flag("--json", json, "Print JSON instead of a table (batch mode: one object a line)");
    app.add_flag("--batch", batch, "Read designs as CSV from standard input, one a row, and write CSV");
    app.add_flag("--fields", listFields,
                 "List the page's fields: name, kind, unit, default, caption and meaning");
    app.add_option("--language", languageCode, "Captions in the table: zh (Chinese, default) or en (English)")
        ->type_name("LANG");
    // An option bound to a vector would otherwise go on taking the arguments after its value; with
    // allow_extra_args(false) each --sweep takes one, and a PAGE or ITEM behind it is still read
    // as such. The same holds for --catalogue.
    app.add_option("--sweep", sweeps, "Compute the grid of designs with COUNT values of NAME from FROM to TO")
        ->type_name("NAME=FROM:TO:COUNT")
        ->allow_extra_args(false);
    app.add_option("--delimiter", delimiterText, "The CSV cell separator of --batch and --sweep (default: ,)")
        ->type_name("C");
    // The range refuses 0 and values above 1024 during parsing; it is applied to a typed value,
    // not to the default. The empty description keeps CLI11 from adding the range to the type name
    // "N" in the help.
    app.add_option("--jobs", jobs,
                   "Threads for --batch and --sweep (default: the cores this process may use)")
        ->type_name("N")
        ->check(CLI::Range(1u, 1024u).description(""));
    app.add_flag("--passing", passing, "With --batch or --sweep, write only the designs that pass");
    app.add_flag("--explain", single.explain,
                 "Explain each step the actions ran: formula, operand texts, result");
    app.add_flag("--strict", single.strict,
                 "Exit with status 4 when a check of level warning or error fired");
    for (std::size_t i = 0; i < checkParameters().size(); ++i)
        addParameterOption(app, checkParameters()[i], checkParameters()[i].defaultValue, parameterTexts[i]);
    app.add_option("--open", openPath,
                   "Start from the design saved in FILE (a .varnesk file of the window) in place of the "
                   "page's defaults")
        ->type_name("FILE");
    app.add_option("--save", single.save,
                   "Also write the design the command ran to FILE, atomically, as a .varnesk file that the "
                   "window and --open open: its texts, computed results, check parameters and build request")
        ->type_name("FILE");
    app.add_option(
           "--report", single.report,
           "Also write the design report to FILE: one self-contained HTML page with the requirements, "
           "the explained results, the checks and three plots, printable on A4 (a design on two "
           "pages; a build adds its section and an appendix of its formulas)")
        ->type_name("FILE");
    app.add_option("--catalogue", catalogues,
                   "Add the rows of a data table FILE (CSV, or JSON lines if named .jsonl) to the installed "
                   "table of its kind; repeatable (see Catalogues)")
        ->type_name("FILE")
        ->allow_extra_args(false);
    addBuildOptions(app, build);
    // Comes after the last declaration, since the table names options of addBuildOptions too, such
    // as --cores and --mas.
    declareExclusions(app);

    try {
        app.parse(argc, argv);
        // Listing a catalogue needs no page, unless a design is opened, whose page it must be.
        const bool listsCatalogue = build.listCores || build.listWires || build.listMaterials;
        // PAGE is demanded here and not by required(), as the need depends on other options:
        // `--wires` alone is complete, `--wires --open FILE` is not. The code below relies on this
        // when it dereferences pageGiven.
        if (app.count("PAGE") == 0 && (!listsCatalogue || app.count("--open") > 0))
            throw CLI::RequiredError("PAGE");
    } catch (const CLI::ExcludesError&) {
        // ExcludesError is a kind of ParseError and must be caught before it. The table's sentence
        // takes the place of CLI11's own message.
        std::cerr << programName << ": " << exclusionMessage(app) << '\n';
        return 2;
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version as exceptions too, with the exit code of success;
        // app.exit prints their text.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            // --help, --version
            const int status = app.exit(e);
            // The flush brings out a failed write, for example to a full disk, which then gives
            // status 1 in place of success.
            return std::cout.flush() ? status : 1;
        }
        std::cerr << programName << ": " << validUtf8(e.what()) << "\nTry '" << programName
                  << " --help' for more information.\n";
        return 2;
    }

    try {
        // Done before any named file is opened or written, so that an option swallowed as a file
        // name is told as such and not as a missing file.
        checkFileValues(app, std::span<char* const>(argv, static_cast<std::size_t>(argc)));
        // Null just when a catalogue is listed without a page and without --open.
        const PageSpec* const pageGiven = app.count("PAGE") > 0 ? &pageFor(pageKey) : nullptr;
        for (const std::string& file : catalogues)
            addCatalogue(file);
        const DecimalSymbol symbol =
            app.count("--decimal-symbol") > 0 ? decimalSymbolFrom(symbolText) : systemDecimalSymbol();
        const Language language = languageFrom(languageCode);
        if (app.count("--open") > 0) {
            // The file's check parameters and build request, each option given in place of its value.
            single.start = openDesign(*pageGiven, openPath, symbol);
            // The file's values go in first and the loop below replaces those whose option was
            // given: a parameter saved as 5 stays 5 without its option and becomes 7 when 7 is
            // typed.
            single.checks = single.start->checks;
            build.settings = single.start->build.settings;
            // The file's core builds as the window builds on it, from the page as it stands: its
            // Ae is not typed into the page, and without build it is only kept.
            if (app.count("--core") == 0 && !single.start->build.core.empty()) {
                build.core = single.start->build.core;
                build.coreTypesArea = false;
            }
        }
        for (std::size_t i = 0; i < checkParameters().size(); ++i)
            if (app.count(std::string(checkParameters()[i].option)) > 0)
                single.checks.set(i, parameterFrom(checkParameters()[i], parameterTexts[i], symbol));
        // The parser accepts an empty name, as in `--report=`, so it is refused here; --save is
        // treated likewise.
        if (app.count("--report") > 0 && single.report.empty())
            throw UsageError(std::string(reportExcludes));
        if (app.count("--save") > 0 && single.save.empty())
            throw UsageError("--save FILE names the file to write: give a file name");
        // Taken from the items as typed, before those of a MAS file are put in front of them.
        const bool buildAsked = std::ranges::find(items, std::string(buildWord)) != items.end();
        const bool catalogueAsked = build.listCores || build.listWires || build.listMaterials ||
                                    !build.core.empty() || !build.material.empty() || buildAsked ||
                                    !build.openMas.empty();
        // A run that neither lists nor builds gets this empty set, so that it does not load the
        // build catalogues. It is static because `parts` refers to it for the rest of the run.
        static const BuildCatalogues none;
        const BuildCatalogues& parts = catalogueAsked ? programBuildCatalogues() : none;
        finishBuildOptions(app, build, symbol, parts);
        if (!build.openMas.empty()) {
            std::vector<std::string> typed = openMasFile(build.openMas, build, parts, symbol);
            // The file's items go in front, so that the typed ones follow them in the order of the
            // list.
            items.insert(items.begin(), typed.begin(), typed.end());
        }
#if VARNESK_WITH_SIMULATION
        if (app.count("--spice") > 0 && (build.spice.empty() || !buildAsked))
            throw UsageError("--spice FILE writes the build's circuits: give a file name and the item build");
        // The name is checked before anything is computed, so that a refused one does not cost a
        // whole build.
        if (app.count("--spice") > 0)
            checkSpiceName(build.spice);
#else
        // count throws for an undeclared option, so --spice has to be declared in a program
        // without simulation as well; this gives it a plain refusal.
        if (app.count("--spice") > 0)
            throw UsageError(notInThisBuild("--spice"));
#endif
        if (app.count("--mas") > 0 && (build.mas.empty() || !buildAsked))
            throw UsageError("--mas FILE writes the built transformer: give a file name and the item build");
        // Copied once the options have been laid over the file's values, so that the build is
        // judged by the same parameters as the design. A parameter changed after this line would
        // reach one and not the other.
        build.settings.checks = single.checks;
        // The three lists exclude each other in the parser, so the choices below meet one flag at
        // most. The branch must return before the page is used, as pageGiven may be null here.
        if (build.listCores || build.listWires || build.listMaterials) {
            if (json)
                writeStandardOutput(dumpJson(build.listCores   ? coreListJson(parts.cores)
                                             : build.listWires ? wireListJson(parts.wires)
                                                               : materialListJson(parts.materials),
                                             2) +
                                    '\n');
            else
                writeStandardOutput(build.listCores   ? coreTable(parts.cores, symbol)
                                    : build.listWires ? wireTable(parts.wires, symbol)
                                                      : materialTable(parts.materials, symbol));
            return 0;
        }
        // Not null from here on: without a list option, parsing has already demanded PAGE.
        const PageSpec& page = *pageGiven;
        // Asks whether --core was typed and not just whether a core is set: a core from --open or
        // --open-mas may stand beside an Ae= item.
        if (app.count("--core") > 0 && !build.core.empty())
            for (const std::string& item : items)
                if (item.starts_with("Ae="))
                    throw UsageError(
                        "--core types the core's Ae into the field Ae: give --core or Ae=, not both");
        // The core may have come from --core, from the opened design or from the MAS file, so this
        // waits until all three have been read.
        if (buildAsked && build.core.empty())
            throw UsageError("build needs a core: give --core NAME (--cores lists them) or --core auto");
        // Tables missing from the data folder load as empty ones, and a search over no core finds none.
        if (build.autoCore() && parts.cores.empty())
            throw UsageError("--core auto has no core to choose from: the core catalogue is empty");
        if (listFields) {
            writeStandardOutput(json ? dumpJson(fieldListJson(page, symbol), 2) + '\n'
                                     : fieldListTable(page, language, symbol));
            return 0;
        }
        if (batch || !sweeps.empty()) {
            // Filled by position, so the order must follow the members of RunOptions: json and
            // passing are neighbouring bools, and exchanging them would still compile. The
            // delimiter is read here because a run outside this branch refuses the option
            // altogether.
            RunOptions options{symbol, json,          passing,      delimiterFrom(delimiterText), jobs, {},
                               {},     single.checks, single.strict};
            options.catalogues = &parts;
            options.autoCore = build.autoCore();
            // A named core is looked up once for the whole run, before the first row is read; with
            // auto the pointer is left as it is.
            if (!build.core.empty() && !build.autoCore())
                options.core = &namedCore(parts, build.core);
            options.buildSettings = build.settings;
            if (options.builds())
                for (const std::string& sweep : sweeps)
                    if (sweep.starts_with("Ae="))
                        throw UsageError(
                            "--core types the core's Ae into the field Ae: give --core or a sweep "
                            "of Ae, not both");
            // Stays ahead of parseSweeps, which is handed the options with the items and sets
            // already in them.
            options.items = parseItems(page, items, &options.sets);
            return batch ? runBatch(page, options)
                         : runSweep(page, parseSweeps(page, sweeps, options), options);
        }
        // Not declared: CLI11's needs() asks for every option named, and these want either.
        for (const char* option : {"--delimiter", "--jobs", "--passing"})
            if (app.count(option) > 0)
                throw UsageError(std::string(option) + " goes with --batch or --sweep");
        const DesignItems parsed = parseItems(page, items);
        single.json = json;
        single.language = language;
        return runSingle(page, symbol, single, parsed, build, parts);
    } catch (const UsageError& e) {
        // Printed as it is, so a throw that quotes typed text or a file name has to pass it
        // through validUtf8 first.
        std::cerr << programName << ": " << e.what() << '\n';
        return 2;
    }
}

} // namespace
} // namespace varnesk::cli

// Catches what run lets through, from a failed allocation to a broken installed table, and ends
// with status 1, apart from the 2 of a usage error.
int main(int argc, char** argv) {
    try {
        return varnesk::cli::run(argc, argv);
    } catch (const std::exception& e) {
        // The message may quote bytes from a file or a path, so it is made valid UTF-8 before it
        // is printed.
        std::cerr << "varnesk-cli: " << varnesk::cli::validUtf8(e.what()) << '\n';
        return 1;
    }
}
