/*
 * Builds the help text of varnesk-cli: the usage forms, the option lines and the long footer with
 * the manual's sections. HelpFormatter adjusts what the CLI11 formatter writes, while helpFooter
 * joins fixed prose with sections generated from the declared check and simulation parameters.
 * Those sections take option names, units and default numbers from the declarations, so a changed
 * default shows in the help without an edit here. No state is kept between calls: each function
 * returns a new string, and the order in which helpFooter joins and completes the pieces is what
 * matters.
 */
#include "help.h"

#include "buildoptions.h"
#include "catalogue/filereading.h"
#include "number/numbertext.h"
#include "simulationoutput.h"

#include <string_view>

namespace varnesk::cli {

// The help states the readers' limits in words.
static_assert(catalogueMaxBytes == std::size_t{64} << 20 && masDocumentMaxBytes == std::size_t{32} << 20 &&
              jsonDepthLimit == 64);

namespace {

// Words filled into lines of at most `width` characters (UTF-8 characters counted once), each
// line starting with `indent`.
std::string wrapped(std::string_view text, std::string_view indent, std::size_t width = 78) {
    // Fills greedily: `line` is the line being filled and `out` holds the finished ones. The text
    // is split at single blanks, so two blanks in a row give an empty word between them and stay
    // two blanks within a line. A line break inside the text is no separator; it is counted as a
    // character of its word, so callers pass running text without breaks.
    std::string out, line(indent);
    // The indent is measured in bytes, which equals its width only while it is plain ASCII, as the
    // blanks passed here are. An indent of 6 leaves 72 of the 78 characters for words.
    std::size_t lineLength = indent.size();
    const auto length = [](std::string_view word) {
        std::size_t n = 0;
        // Counts the bytes that start a character: UTF-8 continuation bytes have the bits 10 on
        // top and are passed over. "kΩ" is three bytes, 6B CE A9, and counts as 2, since A9 & C0
        // is 80. The result is a number of code points, not of display columns, so wide characters
        // would make a line look longer than the limit.
        for (const char c : word)
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        return n;
    };
    // True while the line holds nothing but its indent. The length cannot tell this, as it starts
    // at the indent's size rather than at 0.
    bool empty = true;
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // The last word has no blank after it, and then the whole rest is removed. Without that
        // case npos + 1 would wrap round to 0, nothing would be removed and the loop would never
        // end.
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
        // The 1 is the blank that would go before the word. With 70 characters on the line and a
        // limit of 78, a word of 7 makes exactly 78 and stays, while one of 8 makes 79 and starts
        // a new line. A word too long for any line is put on an empty one and runs past the limit;
        // testing `empty` first keeps a line of bare indent from being written before it.
        if (!empty && lineLength + 1 + length(word) > width) {
            out += line + "\n";
            line = indent;
            lineLength = indent.size();
            empty = true;
        }
        // The blank is written before a word and not after it, so in singly spaced text no line
        // ends in a blank.
        if (!empty) {
            line += ' ';
            ++lineLength;
        }
        line += word;
        lineLength += length(word);
        empty = false;
    }
    // The last line is never written inside the loop, so it is added here. The result therefore
    // ends in a line break whatever the text, and an empty text gives the indent alone on a line.
    return out + line + "\n";
}

// The check parameters from their declaration: option, default, meaning and basis.
std::string checkParameterHelp() {
    // Heading, an introduction indented by 2, then an entry for each declared parameter in the
    // order of checkParameters(). A parameter added to that declaration appears in the help
    // without a change here.
    std::string out =
        "Check parameters:\n" +
        wrapped("The numbers that the checks compare with, each set by its option and read with the "
                "decimal symbol as a field's text is; the checks' messages cite the values in use, "
                "and the report lists them.",
                "  ");
    for (const CheckParameter& p : checkParameters()) {
        // The blank belongs to the unit, so a parameter without one closes its bracket straight
        // after the number.
        const std::string unit = p.unit.empty() ? std::string() : " " + std::string(p.unit);
        // The line break in front leaves an empty line before each entry. An option "x" with the
        // unit V and the default 650 reads "--x=V (default 650 V)": the dashes are added here, so
        // the declared option has none. The number is written with a default-constructed
        // DecimalSymbol, as no symbol of the run reaches this function.
        out += "\n  --" + std::string(p.option) + "=" + optionValueName(p) + " (default " +
               writeNumber(p.defaultValue, DecimalSymbol()) + unit + ")\n";
        // The full stops after the meaning and the basis are added here, so the declared texts go
        // without them; one there would be printed twice. Only the English meaning is used,
        // whatever language the captions are shown in.
        out += wrapped(std::string(p.meaning.english) + ". Basis: " + std::string(p.basis) + ".", "      ");
    }
    // The extra line break makes the empty line before the "Choosing parts:" heading, in front of
    // which helpFooter inserts this section.
    return out + "\n";
}

} // namespace

// The placeholder after an option's "=", made from the parameter's unit: N for a plain number, a
// word for units that do not read well in capitals, and otherwise the unit itself in capitals, so
// that V stays V and Gs becomes GS.
std::string optionValueName(const CheckParameter& parameter) {
    const std::string_view unit = parameter.unit;
    if (unit.empty())
        return "N";
    if (unit == "%")
        return "PERCENT";
    // Needs its own case because the loop below changes ASCII letters only: it would give "KΩ",
    // with a character outside ASCII in the placeholder. The comparison is by bytes, so the
    // declared unit must use the same code point for Ω as this literal.
    if (unit == "kΩ")
        return "KOHM";
    std::string name(unit);
    // Plain range arithmetic, independent of the locale: 'm' is 109, and 109 - 97 + 65 gives 77,
    // 'M'. The bytes of a multi-byte character lie outside a to z and pass unchanged, so the text
    // stays valid UTF-8.
    for (char& c : name)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name;
}

// Empty because make_usage prints the description itself, below the usage forms. The library's
// help puts this part ahead of the usage, so returning the text here as well would show it twice.
std::string HelpFormatter::make_description(const CLI::App*) const {
    return {};
}

// Each form of the command on its own line. "Usage: " and "  or:  " are both 7 characters wide,
// which lines up the program name in every form. The name is used as given, with a blank after it,
// and the app's description follows after an empty line. A new way of calling the program needs
// its own line here, as nothing is derived from the options.
std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    return "Usage: " + name + " PAGE [--decimal-symbol=C] [--json] [ITEM ...]\n" + "  or:  " + name +
           " PAGE --batch [OPTION ...] [NAME=TEXT ...] [ACTION ...] < designs.csv\n" + "  or:  " + name +
           " PAGE --sweep NAME=FROM:TO:COUNT [--sweep ...] [OPTION ...] [NAME=TEXT ...] [ACTION ...]\n" +
           "  or:  " + name + " PAGE --open FILE.varnesk [OPTION ...] [ITEM ...]\n" + "  or:  " + name +
           " PAGE --fields [--language=LANG] [--json]\n" + "  or:  " + name +
           " --cores|--wires|--materials [--json] [--catalogue FILE ...]\n\n" + app->get_description() + "\n";
}

// Keeps the library's text for an option but cuts the list of options it excludes, which would
// crowd the line: "TEXT Excludes: --batch --sweep" becomes "TEXT". The blank in front of the label
// is part of the search, so none is left at the end. The label is asked for with get_label, so the
// cut still works when it is renamed. Everything behind the label goes, and a text without it is
// returned unchanged.
std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    std::string text = CLI::Formatter::make_option_opts(option);
    // The library appends the excluded options last: " Excludes: --batch --sweep".
    if (const auto at = text.find(" " + get_label("Excludes") + ":"); at != std::string::npos)
        text.erase(at);
    return text;
}

// The simulation's paragraphs and its settings from their declaration, after the build's.
std::string simulationSettingsHelp() {
    std::string out = simulationHelp();
    // A default-constructed BuildSettings supplies the default values. Each parameter holds a
    // pointer to its member, and `defaults.*p.value` reads that member, so the help follows the
    // initial values of the struct and no second list of numbers has to be kept.
    const BuildSettings defaults;
    for (const BuildParameter& p : simulationParameters()) {
        // The option is printed as declared, with no dashes added, unlike in checkParameterHelp.
        // With the option "--x", the name X, the default 5 and the unit Ω the line reads "  --x
        // X: meaning (default 5 Ω)". This line is not wrapped, so a long meaning makes a long
        // line.
        out += "  " + std::string(p.option) + "  " + std::string(p.name) + ": " + std::string(p.meaning) +
               " (default " + writeNumber(defaults.*p.value, DecimalSymbol()) +
               (p.unit.empty() ? "" : " " + std::string(p.unit)) + ")\n";
        // Here the basis is printed as it stands, without the "Basis:" and the closing full stop
        // that checkParameterHelp adds, so its declared text brings its own punctuation.
        out += wrapped(p.basis, "      ");
    }
    return out;
}

// Joins fixed prose, the build's help, the simulation's help and more prose, then inserts the
// check parameters. The raw strings end at the first closing bracket followed directly by a double
// quote, so the prose must not contain that pair. The 64 MiB, 32 MiB and 64 levels under
// "Catalogues" are typed out; when the assertion near the top stops the compilation, change the
// words together with it. The 410 designs in the examples are the product of the two sweep counts,
// 41 and 10, and change with them.
std::string helpFooter() {
    // Paragraphs are set apart by blank lines and tagged lines by two blanks, so that
    // help2man keeps them apart in the manual page.
    std::string footer = std::string(R"(Pages:
  psr   primary-side regulation (the page "PSR")
  ssr   secondary-side regulation (the page "SSR")

  The page starts at its default texts, written with the decimal symbol.
  'varnesk-cli PAGE --fields' lists the names of its fields.

Fields:
  With --fields, every field of the page a line, in panel order: its NAME,
  its kind (input, result or editable result), unit, default text, caption
  (Chinese, or English with --language=en), what the number means in English
  and its ALIAS. With --json, an array of objects {"name", "kind", "unit",
  "default", "caption", "englishCaption", "meaning", "aliases"}.

  A field may also be named by the symbol its caption shows where that
  differs from its NAME (its ALIAS, "-" for none): on the page psr "Vacmin"
  for ACVmin, "Vth_oc" for Vthoc, "zBmax" for zBm and "η" for efficiency, on
  the page ssr "η" for ef. Items, --sweep and batch columns take either;
  the output always uses the NAME.

  A misspelt field, word or page is answered with the names it may have
  meant, such as "page psr has no field 'Voo'; did you mean 'Vo'?".

Items:
  NAME=TEXT   set the text of field NAME exactly as typing it would. The first
              '=' splits, so TEXT may be empty or hold spaces and '='. Any field
              may be set, result fields included.
  clear       press the clear button: "0" into the page's clear list
  design      press the design button: run the design calculation
  verify      press the verification button: run the verification calculation
  choose      fill the verification panel's chosen parts from the design results
              on the page (see Choosing parts)
  build       build the transformer of the verified parts on the core of
              --core (see Transformer build)

  Items run from left to right. A calculation stops at the first step that
  meets an unreadable text, a division by zero or an overflow; the results
  written before it stay, the later ones keep their texts.

Output:
  Every field of the page in panel order. Without --json, a table of name,
  text, unit and caption (control characters in texts shown as escapes such
  as \n); --language=en puts the English caption in place of the Chinese.
  With --json, one object such as
  {"page": "psr", "decimalSymbol": ".", "fields": {"NAME": "TEXT", ...},
  "units": {"NAME": "UNIT", ...}, "stops": [{"action": "design", "field":
  "Ipeak", "reason": "division by zero"}]}, where "units" gives each field's
  unit as its label reads ("" for none) and "stops" lists, in order, each
  calculation that stopped early, with the result field of the failing step
  and the reason; a stop at an unreadable text also names the field that
  holds it, as "operand": "Vo". Each stop is also said on standard error,
  as in "design stopped at n: the text '5V' of Vo is not a valid floating
  point value". Bytes that are not UTF-8 are replaced by U+FFFD.

Explanations:
  --explain adds, for every step that the actions ran, in order: the result
  field, its formula in field names, the same formula with the operand texts
  as the step read them, and the text written with its unit, e.g.
  Ipeak = 2 × Io × Kt / n / C = 2 × 0.45 × 2 / 3.19548872180451 / 0.9 =
  0.625882352941177 A. A step that stopped its calculation shows the reason
  instead. With --json, an array "explain" of {"action", "field", "formula",
  "operands": {NAME: TEXT}, "text"} ("reason" instead of "text" for a step
  that stopped); its formula uses field names, decimal constants, + - * / and
  the parentheses that the order of evaluation needs.

Checks:
  After the actions, each page's checks judge the final texts: a requirement
  or result outside its safe range gives a note, a warning, or an error (the
  design cannot be built as it stands), with a message and advice. A check is
  skipped when a field it reads is not a number, or is a result that no
  calculation of this run wrote. The table ends with a "Checks:" section when
  one fired; JSON has "checks": [{"id", "level", "fields", "message",
  "advice"}]. Each check's limit has its basis: a range printed in a field's
  caption (those are warnings) or engineering practice, such as keeping the
  switch's voltage plateau at or below @--switch-share@ % of its rating (--switch-rating,
  default @--switch-rating@ V) to leave room for the leakage spike, or @--saturation@ Gs as the
  saturation flux density of common power ferrites at 100 °C. Checks never
  change the exit status, except with --strict.

  Requirements and chosen parts that no converter can have are errors: a
  voltage, current, frequency, flux density, area, number of turns, resistor
  or inductance at or below zero, an efficiency above 100 %, a mains range
  whose lowest voltage lies above its highest. Levels follow the consequence:
  a switch plateau above its share of the rating is a warning, one above the
  rating itself an error; a flux density above its limit or above the hot
  saturation is a warning, one more than the saturation margin above the hot
  saturation (the core saturates even cold) an error. The numbers are the
  check parameters below.

Choosing parts:
  choose reads the design results and writes buildable parts into the
  verification panel, so that "design choose verify" gives a verified design:
  - turns: the fewest whole secondary turns zNs whose primary turns zNp =
    round(n × zNs) are at least Np, so the flux stays at or below the design's
    limit (Bm, Bmax); more secondary turns while the chosen parts would still
    exceed it; zNf the whole turns, at least 1, nearest to Vcc × zNs / (Vo + Vf);
  - zLp: the designed inductance Lp to 3 significant digits;
  - zRs: the E96 (1 %) value at or above the one that puts the constant-current
    point (psr: zIo = Io) or the over-current point (ssr: zIocp = Iocp) exactly
    on target. The larger resistor is the safe side: the current limit, and
    with it the flux at the limit, never exceeds the design's; the point comes
    out slightly low, by about one E96 step (2.5 %) of the current limit;
  - divider resistors: the E96 values nearest to the designed ones on a
    logarithmic scale (psr: zRdown from Rdown; ssr: zRdown from Rdown, zRup
    from Rup).
  The candidates are weighed with the page's own steps, computed as the
  verification computes them. From the fewest secondary turns that reach Np,
  at most 1000 counts are tried. Texts are written with the decimal symbol.
  When a design result it needs is not a number, a step it computes cannot
  be computed, no whole turns below a million reach Np, or none of the counts
  tried keeps the flux within its limit, choose stops as a calculation does
  and writes nothing.

Design files:
  --open FILE starts from a design that the window saved (a .varnesk file)
  in place of the page's defaults: every field's text, and which results it
  had computed, so the checks judge them as the window did. FILE holds JSON
  in the shape of --json output, {"page", "decimalSymbol", "fields": {NAME:
  TEXT, ...}, "computed": [NAME, ...]}, and that output opens too (its
  "units", "stops", "checks" and "explain" are read past). Its page must be
  PAGE. Texts written with another decimal symbol are converted, or refused
  where a text would read differently. A file that is not such a design
  (not UTF-8 JSON, an unknown page, field or key, a field missing or given
  twice, a text over 1000 bytes, a file over 1 MiB) is a usage error naming
  the file and the fault.
  A file the window or --save wrote also keeps what the design is judged
  and built with: "checkParameters": {NAME: number, ...} (the check
  parameters' values) and "buildRequest": {"core", "material" (empty: the
  core's own), "insulation", "arrangement", "enamel", "settings": {NAME:
  number, ...}} (the build and simulation settings by their names: J,
  Icc, ..., ESR). Their
  numbers are JSON numbers whatever the decimal symbol; a file without them,
  as files were written before they were kept, or one leaving a parameter or
  setting out, takes the defaults; an unknown name, a value the parameter
  does not take or an unknown insulation or arrangement is refused as above.
  --open starts from them and each option given goes in place of its value;
  the file's core builds with build and no --core, on the page as it stands
  (its Ae is not typed into the page).
  --save FILE writes the design the command ran, after its items, to FILE
  atomically in the same shape: its texts, computed results, check
  parameters and build request (with --core auto: the core chosen), so a
  design goes from the command line to the window and back.

Files written:
  --save, --report, --mas and --spice replace each file atomically: it holds
  its old content or all of the new. A file saved over keeps its mode and
  owner; a symbolic link is written through to the file it leads to, which
  is replaced in its own folder. A destination that is a folder, a device,
  a pipe or a socket is refused, as is a --spice FILE with no file part.
  A FILE whose name begins with "--" goes joined to its option, as in
  --mas=--odd.json: apart from it, such a value is taken for the option it
  looks like, and refused.

)") + buildHelp() + simulationSettingsHelp() +
                         R"(Batch mode:
  With --batch, standard input is CSV (RFC 4180: quoted cells, doubled quotes,
  commas and line breaks inside quotes, CRLF or LF line ends; UTF-8). Its
  first line names fields of the page. Every later row is one design: the page
  starts at its defaults, the NAME=TEXT items set their fields, each cell sets
  its field's text as typed (an empty cell sets an empty text; leave a column
  out to keep the default), then the ACTIONs (clear, design, verify) run in the
  given order. Blank lines are skipped. So one file can hold only what varies:
  give what all rows share as NAME=TEXT items, before the ACTIONs; a column of
  a field that an item sets is refused.

  Standard output gets CSV with CRLF line ends: a header of every field in
  panel order and the columns "stops" and "checks", then one row per input
  row, written as the rows are read. "stops" is empty or names each stop, as
  in "design:Ipeak division by zero", several joined by "; "; "checks" holds
  the ids of the checks that fired, joined by "; ". The fields given in the
  file, by NAME=TEXT or by a sweep count as given for the checks. With
  --json, one JSON object a line instead, the same object as above.

  An unknown or repeated column, a row with more or fewer cells than the
  header, a misplaced quote or a quote left open at the end is said on
  standard error with its line number; the rows before it stay written and
  nothing after it is.

  --delimiter=C sets the character between cells, in the input and the
  output (default ","). Spreadsheets in locales whose decimal symbol is a
  comma write ";": read and write their files with --delimiter=";"
  --decimal-symbol=, and the numbers need no quotes.

Sweeps:
  --sweep NAME=FROM:TO:COUNT types COUNT evenly spaced values into field NAME:
  value i (0 to COUNT-1) is FROM + i * (TO - FROM) / (COUNT - 1) in double
  precision, typed as its 15-digit number text with the decimal symbol; the
  first is FROM and the last TO (COUNT 1 gives FROM alone). Several --sweep
  options make the grid of every combination, the first one outermost (it
  changes slowest). Each design starts at the defaults; the NAME=TEXT items,
  then the swept values are typed, then the ACTIONs run in order. The output
  is that of batch mode, one row or JSON line a design in grid order, and a
  summary goes to standard error: designs computed, designs passing, designs
  in which a calculation stopped early or a warning or error check fired, and
  for each check that fired, the designs it fired on.

  Refused, with nothing computed: an unknown field, a field that the ACTIONs
  write, a field swept twice or also set by NAME=TEXT, a FROM or TO that is
  not a number, a COUNT that is not a whole number of at least 1, and a grid
  of more than 1000000000 designs.

Batch and sweep options:
  --passing   write only the designs that pass: every calculation ran to its
              end and no check of level warning or error fired
  --strict    exit 4 when a warning or error check fired in a design written
  --jobs=N    compute on N threads (default: every core this process may use);
              the output is the same, byte for byte, for any N

  Designs are computed in parallel and written in order as they are ready,
  holding only a few hundred at a time however many there are. While a run
  lasts longer than a second and standard error is a terminal, a line there
  shows designs done (of the total, for a sweep), designs a second and the
  time left; it is cleared at the end. Ctrl+C (SIGINT) or SIGTERM ends the
  run after the designs in hand: every row written is whole, standard error
  says "interrupted after N designs" and the status is 130; a second signal
  ends it at once.

Catalogues:
  Data tables are installed with the program, one file a kind, in its data
  folder (share/varnesk; the environment variable VARNESK_DATA_DIR names
  another): e96.csv (the E96 series of 1 % resistors, IEC 60063, from which
  choose takes its values), cores.csv, wires.csv and materials.csv. Each row
  names its source in its column "basis".

  --catalogue FILE adds a table of one's own on top of the installed table of
  its kind: its rows are added, and a row whose key equals an installed key
  replaces that row. The file is CSV (UTF-8; lines starting with '#' before
  the header are comments) whose header names each column with its unit, as
  in "core,aliases,Ae [mm^2],le [mm],...,basis"; the first column is the key
  and names the kind (core, wire or material). A file named .jsonl holds one
  JSON object a line with the same names as keys and numbers as JSON numbers.
  Numbers use '.' and may have an exponent. A file with a missing, unknown or
  repeated column, a wrong unit, an unreadable number, a repeated key, text
  that is not UTF-8 or no rows is refused whole, naming the file, line and
  column, and the run ends with status 2. The E96 series takes no rows of
  one's own. A catalogue is a regular file of at most 64 MiB (a hundred
  thousand rows of 300 bytes take about 30 MB); a MAS document read by
  --open-mas one of at most 32 MiB (a hundred operating points with their
  waveforms take about 12 MB). Objects and lists nested more than 64 levels
  deep are refused in every JSON file read.

Decimal symbol:
  Numbers are read and written with one separator character: by default the
  one of the locale (LC_ALL, LC_NUMERIC, LANG), "." when it cannot be read.
  --decimal-symbol takes any single character (UTF-8) but a digit, sign, 'e',
  'E', blank or control character. No thousands separator is used.

Exit status:
  0   every calculation ran to its end
  1   standard input or output failed
  2   usage error (unknown page, field, word or column, bad option, bad
      --decimal-symbol, --language, --delimiter or --sweep), bad CSV input or
      a bad --catalogue file; said on standard error
  3   a calculation stopped early; every field is still printed (with
      --batch or --sweep: in a design written, so never with --passing)
  4   with --strict: every calculation ran to its end, but a check of level
      warning or error fired
  130 --batch or --sweep ended by SIGINT or SIGTERM

Examples:
  varnesk-cli psr design
      the PSR page's defaults designed, as a table
  varnesk-cli ssr --fields --language=en
      the SSR page's fields with their English captions
  varnesk-cli psr Vo=12 Io=1.5 design verify --json
      a design and its verification, as JSON
  varnesk-cli ssr --decimal-symbol=, Vo=5 Vf=0,4 design
      with a comma as the decimal symbol
  varnesk-cli psr design choose verify --explain
      a design, buildable parts for it, and their verification, each step
      explained
  varnesk-cli psr --batch design verify < designs.csv > results.csv
      every row of a spreadsheet designed and verified
  varnesk-cli psr --batch --delimiter=";" --decimal-symbol=, Vo=12 design < designs.csv
      a comma-decimal spreadsheet's rows, all with Vo set to 12
  varnesk-cli psr --sweep Vor=60:100:41 --sweep Bm=2500:3400:10 design verify --passing
      the 410 designs of a grid of reflected voltage and flux density whose
      calculations all run to their end
  varnesk-cli ssr Vo=5 Io=2 Iocp=2.5 Vovp=6 Vf=0.45 ef=82 Vor=90 f=65 Bmax=3000 Krf=0.6 --core auto design choose verify build --report charger.html
      a 5 V 2 A charger on the smallest core of the catalogue that it fits,
      with its wires, layers and bobbin drawing in the report
)";
    // Placed right after the "Checks" section, whose last sentence points to the parameters
    // "below". The search needs the colon and the line break: "see Choosing parts" already occurs
    // under "Items", and a shorter search would split that sentence. The heading must stay exactly
    // as written here, because with no match find returns npos and insert throws
    // std::out_of_range.
    footer.insert(footer.find("Choosing parts:\n"), checkParameterHelp());
    // Comes last, on the complete text. The prose carries marks such as @--switch-share@ and
    // @--saturation@ where a declared default belongs, and passing the joined string means that
    // marks in the inserted and generated sections go through the same step. Text added after this
    // call would miss it.
    return withDeclaredDefaults(footer);
}

} // namespace varnesk::cli
