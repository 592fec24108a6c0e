/*
 * Puts the insulation coordination on the command line as options, help text, two text sections
 * and a JSON object. The options, their help and the settings in the JSON are all driven by the
 * rows of insulationOptions(), so they share names and order. addInsulationOptions binds one text
 * to each option before the command line is parsed, and finishInsulationOptions afterwards reads
 * the given ones into the settings. The output functions take a computed BuildSheet and add
 * nothing where it holds no coordination.
 */
#include "insulationoutput.h"

#include "designoutput.h"
#include "insulation/coordination.h"
#include "usageerror.h"
#include "utf8text.h"

namespace varnesk::cli {

namespace {

// "(reinforced|basic|functional; default reinforced)"; for a setting of a unit "(default 2000 m)".
std::string optionHelp(const InsulationOption& row) {
    // The default shown is the text of a default-constructed InsulationSettings, so the help
    // follows a changed default by itself.
    const std::string value = row.text(InsulationSettings{});
    // A row's values are either alternatives or a unit, told apart by their characters:
    // "reinforced|basic|functional" has a bar and is listed as choices, while "m" has neither bar
    // nor digit and goes behind the default. A unit written with a digit would be taken for a list
    // of choices.
    const bool unit = row.values.find_first_of("|0123456789") == std::string_view::npos;
    return std::string(row.meaning) + (unit ? " (default " + value + " " + std::string(row.values) + ")"
                                            : " (" + std::string(row.values) + "; default " + value + ")");
}

// The words of a text in lines of at most `width` characters (a longer word on a line of its own).
std::vector<std::string> wrappedWords(const std::string& text, std::size_t width) {
    // Starting with one empty line keeps back() valid and makes an empty text give one line, not
    // none.
    std::vector<std::string> lines{std::string()};
    // The loop has no step of its own: start moves past the blank after each word, and past the
    // end of the text after the last one.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view word = std::string_view(text).substr(start, end - start);
        // The 1 is the blank before the word. At width 44, a line of 40 takes a word of 3 (40 + 1
        // + 3 = 44), but a word of 4 makes 45 and opens a new line. An empty line takes a word of
        // whatever length, so an overlong word cannot loop or leave a blank line before it.
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width)
            lines.emplace_back();
        lines.back().append(lines.back().empty() ? "" : " ").append(word);
        start = end + 1;
    }
    return lines;
}

} // namespace

void addInsulationOptions(CLI::App& app, std::vector<std::string>& texts) {
    const std::span<const InsulationOption> rows = insulationOptions();
    // Sized before the loop because add_option keeps a reference to each element: growing the
    // vector later would move the strings and leave the options writing to freed memory. The
    // caller must keep it alive and unresized until parsing is done.
    texts.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        app.add_option(std::string(rows[i].option), texts[i], optionHelp(rows[i]))
            ->type_name(std::string(rows[i].values));
}

void finishInsulationOptions(const CLI::App& app, const std::vector<std::string>& texts,
                             InsulationSettings& settings, DecimalSymbol symbol) {
    const std::span<const InsulationOption> rows = insulationOptions();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string option(rows[i].option);
        // An option left out keeps what the settings already hold, which may come from an opened
        // design and not from the defaults.
        if (app.count(option) == 0)
            continue;
        // read gives an empty string for an accepted text and otherwise the reason, which ends the
        // usage error's sentence.
        const std::string refusal = rows[i].read(settings, texts[i], symbol);
        if (!refusal.empty())
            throw UsageError("bad " + option + " '" + validUtf8(texts[i]) + "': " + refusal);
    }
    // Judged after the loop, since values accepted one by one may still not go together. It also
    // runs when no option was given, so settings that came in from elsewhere are judged too.
    if (const auto fault = insulationSettingsFault(settings))
        throw UsageError("the insulation settings cannot be judged: " + *fault);
}

std::string insulationHelp() {
    std::string out =
        "\n  Insulation between the primary and the secondary, coordinated by IEC 62368-1:2018\n"
        "  (ed. 3):\n";
    for (const InsulationOption& row : insulationOptions())
        out += "  " + std::string(row.option) + "  " + std::string(row.name) + ": " + optionHelp(row) + "\n";
    // This prose is fixed text: unlike the option lines above, it does not follow the code and has
    // to be edited together with the rules and JSON keys it describes.
    out += R"text(  Working voltage: RMS the rated mains, peak the larger of sqrt(2) x the
  rated mains and the drain's highest peak (the bus and the clamp); a
  measured working voltage overrides it. Mains transient by Table 12 (the
  rated mains line to neutral and the overvoltage category), the required
  withstand voltage; clearance by Table 14 (pollution degree 2, the next
  higher row) times the altitude factor of Table 16; creepage by Table 17
  (pollution degree 2, the material group, the first row at or above the
  RMS working voltage), doubled for reinforced insulation; solid insulation
  (5.4.4, reinforced only): one layer at least 0.4 mm thick, or thin sheets
  (three layers, any two of which pass the electric strength test, or two
  each of which passes it), or a triple-insulated secondary (Annex J); the
  electric strength test the higher of Table 26 by the withstand voltage and
  the test for temporary overvoltages by the rated mains, 60 s as the type
  test, 1 s in production. Provided: with margin tape, clearance and
  creepage 2 x the margin (around the tape's edge over both windings'
  margins) and the tape layers between the windings; with tiw the wire's
  insulation. Not computed (the output says so): the other clearance
  procedure (from the peak working voltage), the high-frequency tables
  (above 30 kHz), the recurring-peak rule of the test voltage; the bobbin's
  own path to the core and its pin rows are to be confirmed on its drawing.
  Checks: creepage-short, clearance-short (errors; advice: the margin the
  build would need), solid-insulation (reinforced: an error below two tape
  layers, a warning at exactly two, each layer then passing the whole
  test); --core auto judges with them. The table's build section gains
  "Insulation (IEC 62368-1)" (each quantity required and provided, the
  verdict and the notes; --explain gives each value's table row); JSON
  "build" gains "insulationCoordination": {"workingVoltage": {"peak",
  "rms"}, "mainsTransient", "clearance": {"required", "provided"},
  "creepage": {"required", "provided"} (mm, "provided" null with tiw),
  "solid": {"required", "provided", "layers"}, "testVoltage" (V peak or DC,
  null for functional insulation), "passes", "verdict", "settings": {NAME:
  TEXT}, "notes"}; the report and the window show the same.
)text";
    return out;
}

std::string insulationSection(const BuildSheet& sheet, DecimalSymbol symbol) {
    if (!sheet.insulationCoordination)
        return {};
    std::vector<std::vector<std::string>> rows{{"  Insulation (IEC 62368-1)", "required", "provided"}};
    for (const InsulationRow& r : insulationTable(*sheet.insulationCoordination, symbol)) {
        // A long requirement in lines of a few words, so that the provided column stays near.
        const std::vector<std::string> lines = wrappedWords(printable(r.required), 44);
        // The first line carries the quantity and, if there is one, the provided value; the
        // following lines have an empty first cell and no third. A requirement of three lines thus
        // gives rows of 3, 2 and 2 cells.
        for (std::size_t k = 0; k < lines.size(); ++k) {
            rows.push_back({k == 0 ? "  " + std::string(r.quantity) : std::string(), lines[k]});
            if (k == 0 && !r.provided.empty())
                rows.back().push_back(printable(r.provided));
        }
    }
    std::string out = alignedTable(rows);
    for (const std::string& note : sheet.insulationCoordination->notes)
        out += "  note: " + printable(note) + "\n";
    return out;
}

std::string insulationExplainSection(const BuildSheet& sheet, DecimalSymbol symbol) {
    if (!sheet.insulationCoordination)
        return {};
    std::string out = "  insulation (IEC 62368-1):\n";
    for (const InsulationRow& r : insulationTable(*sheet.insulationCoordination, symbol))
        out += "    " + std::string(r.quantity) + " = " + printable(r.required) + ": " + printable(r.basis) +
               "\n";
    return out;
}

void addInsulationJson(nlohmann::ordered_json& build, const BuildSheet& sheet) {
    using nlohmann::ordered_json;
    if (!sheet.insulationCoordination)
        return;
    const InsulationCoordination& c = *sheet.insulationCoordination;
    // A provided distance that does not exist is written as null, so its key stays in the object
    // and a reader can tell it from 0.
    const auto orNull = [](const std::optional<double>& v) {
        return v ? ordered_json(*v) : ordered_json(nullptr);
    };
    ordered_json settings = ordered_json::object();
    for (const InsulationOption& row : insulationOptions())
        settings[std::string(row.name)] = row.text(c.settings);
    // A braced list of pairs that each begin with a string becomes a JSON object, and ordered_json
    // prints its keys in the order written here.
    build["insulationCoordination"] = {
        {"workingVoltage", {{"peak", c.workingPeak.value}, {"rms", c.workingRms.value}}},
        {"mainsTransient", c.mainsTransient.value},
        {"clearance", {{"required", c.clearanceRequired.value}, {"provided", orNull(c.clearanceProvided)}}},
        {"creepage", {{"required", c.creepageRequired.value}, {"provided", orNull(c.creepageProvided)}}},
        {"solid",
         {{"required", c.solidRequiredWords}, {"provided", c.solidProvidedWords}, {"layers", c.solidLayers}}},
        {"testVoltage", c.testVoltage ? ordered_json(c.testVoltage->value) : ordered_json(nullptr)},
        {"passes", c.passes},
        {"verdict", insulationVerdict(c)},
        {"settings", std::move(settings)},
        {"notes", c.notes}};
}

} // namespace varnesk::cli
