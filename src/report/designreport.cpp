/*
 * Builds the whole HTML report as one string. designReport writes the head and styles, then has
 * the helpers append the requirements, results, checks and stops in page order, and adds the
 * figures, the build and the simulation where the record holds them. The helpers share no state
 * but the output string and the read-only DesignRecord, and each closes the section it opens, so
 * their order can change without breaking the markup. Field texts, messages and captions pass
 * through appendEscaped or escaped before they reach the string, while style sheets and finished
 * sections from other functions are appended as they are.
 */
#include "designreport.h"

#include "buildreport.h"
#include "htmltext.h"
#include "number/numbertext.h"
#include "plots.h"
#if VARNESK_WITH_SIMULATION
#include "simulationreport.h"
#endif

#ifndef VARNESK_VERSION
// Has to be a string literal, because versionText joins it to its own literal at compile time.
#define VARNESK_VERSION "unknown"
#endif

namespace varnesk::report {

namespace {

// Escapes the unit and its superscript separately, so that the sup tags between them stay markup:
// unit "mm" with superscript "2" gives mm<sup>2</sup>. The result is already HTML and must not be
// escaped again.
std::string unitHtml(const FieldSpec& f) {
    std::string out = escaped(f.unit);
    if (!f.superscript.empty())
        out.append("<sup>").append(escaped(f.superscript)).append("</sup>");
    return out;
}

// Appended raw into the style element. The tr.warning, tr.error and tr.note rules match the level
// name that checksAndStops writes as a row class, and the svg rules match the class names that the
// plots pass to Svg, so renaming a class means changing both sides. The nth-child widths count
// columns, so adding or moving a column in a fixed table shifts them.
constexpr std::string_view styleSheet = R"css(
:root { color-scheme: light; }
body { font-family: "DejaVu Sans", "Noto Sans", "Noto Sans CJK SC", Arial, sans-serif; font-size: 14px;
       line-height: 1.35; color: #111; background: #fff; max-width: 1000px; margin: 20px auto; padding: 0 16px; }
h1 { font-size: 1.45em; margin: 0 0 .15em; }
h2 { font-size: 1.12em; border-bottom: 1px solid #888; margin: 1.1em 0 .35em; padding-bottom: 1px; }
h3 { font-size: 1em; margin: .7em 0 .25em; }
p { margin: .25em 0; }
.meta { color: #333; }
table { border-collapse: collapse; width: 100%; }
th, td { border-bottom: 1px solid #ddd; padding: 2px 5px; text-align: left; vertical-align: top;
         word-break: normal; overflow-wrap: normal; hyphens: manual; }
th { background: #eef2f6; font-weight: 600; }
td.num, span.num { font-family: "DejaVu Sans Mono", "Noto Sans Mono", monospace; }
td.name { font-weight: 600; white-space: nowrap; }
.meaning { color: #444; }
tr.warning td { background: #fff4cc; }
tr.error td { background: #fbdcdc; }
tr.note td { background: #eaf3ff; }
.level { font-weight: 700; }
table.fixed { table-layout: fixed; }
table.requirements th:nth-child(1) { width: 9%; } table.requirements th:nth-child(2) { width: 27%; }
table.requirements th:nth-child(4) { width: 12%; } table.requirements th:nth-child(5) { width: 7%; }
table.results th:nth-child(1) { width: 9%; } table.results th:nth-child(2) { width: 33%; }
table.results th:nth-child(4) { width: 19%; }
table.checks th:nth-child(1) { width: 8%; } table.checks th:nth-child(2) { width: 14%; }
table.checks th:nth-child(3) { width: 9%; } table.checks th:nth-child(4) { width: 34%; }
table.parameters { margin-top: .35em; }
table.parameters th:nth-child(1) { width: 17%; } table.parameters th:nth-child(2) { width: 22%; }
.none { color: #555; font-style: italic; }
.stop { color: #a01010; font-weight: 600; }
.plots { display: grid; grid-template-columns: 1fr 1fr; gap: 8px 16px; }
figure { margin: .4em 0; break-inside: avoid; }
figure.wide { grid-column: 1 / 3; }
figcaption { font-size: .86em; color: #333; }
svg { width: 100%; height: auto; display: block; }
svg text { font-size: 11px; fill: #111; font-family: "DejaVu Sans", Arial, sans-serif; }
svg text.title { font-weight: 700; }
svg text.small { font-size: 9.5px; fill: #333; }
svg text.limit { fill: #b3261e; }
svg text.own { fill: #1e7a1e; }
svg .axis { stroke: #222; stroke-width: 1; }
svg .grid { stroke: #d8d8d8; stroke-width: .6; }
svg .series { fill: none; stroke: #1f5fa8; stroke-width: 1.8; }
svg .ownline { stroke: #1e7a1e; stroke-width: 1.2; stroke-dasharray: 4 3; }
svg .dot { fill: #1e7a1e; }
svg .limitline { stroke: #b3261e; stroke-width: 1.4; stroke-dasharray: 6 3; }
svg .bar { fill: #1f5fa8; }
svg .bar.warning { fill: #e0a000; }
svg .bar.error { fill: #b3261e; }
svg .frame { fill: none; stroke: #bbb; stroke-width: .6; }
@page { size: A4; margin: 10mm 11mm; }
@media print {
  body { font-size: 7.2pt; line-height: 1.22; max-width: none; margin: 0; padding: 0; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  h1 { font-size: 13pt; }
  h2 { font-size: 9pt; margin: .6em 0 .2em; break-after: avoid; }
  h3 { font-size: 7.6pt; margin: .35em 0 .1em; break-after: avoid; }
  th, td { padding: 0 3px; }
  tr { break-inside: avoid; }
  figcaption { font-size: 6.6pt; }
  .plots { gap: 2px 10px; }
}
)css";

// Writes one row for each input field of the page, in the page's field order, with the text
// exactly as the design holds it rather than a reformatted number.
void requirements(std::string& out, const DesignRecord& r) {
    out += "<section id=\"requirements\">\n<h2>Requirements</h2>\n<table class=\"fixed "
           "requirements\">\n<thead><tr><th>Field</th>"
           "<th>Caption</th><th>Meaning</th><th>Text</th><th>Unit</th></tr></thead>\n<tbody>\n";
    // Set once the subheading is out. The heading goes before the first panel 4 input and every
    // later row falls under it, so the grouping relies on the page listing its other inputs first.
    bool chosenHeading = false;
    for (std::size_t i = 0; i < r.page.fields.size(); ++i) {
        const FieldSpec& f = r.page.fields[i];
        if (f.kind != FieldKind::input)
            continue;
        if (!chosenHeading && (f.area == Area::panel4Left || f.area == Area::panel4Right)) {
            out += "<tr><th colspan=\"5\">Parts chosen for the verification</th></tr>\n";
            chosenHeading = true;
        }
        out += "<tr><td class=\"name\">" + escaped(f.name) + "</td><td>" +
               escaped(f.bilingual().in(r.language)) + "</td><td class=\"meaning\">" + escaped(f.quantity) +
               "</td><td class=\"num\">";
        // A field's position in page.fields is also its FieldId, which is why the loop counts by
        // index.
        appendEscaped(out, r.fields.text(static_cast<FieldId>(i)));
        out += "</td><td>" + unitHtml(f) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n</section>\n";
}

// Writes one table per run of a calculation, in the order in which the session explained its
// steps. A step shows its formula, the same formula with the texts it read, and then either the
// text it wrote or the reason it stopped.
void results(std::string& out, const DesignRecord& r) {
    out += "<section id=\"results\">\n<h2>Results</h2>\n";
    // Has to close the section itself, since the return skips the closing tags at the end.
    if (r.session.explanations().empty()) {
        out += "<p class=\"none\">No calculation ran.</p>\n</section>\n";
        return;
    }
    bool open = false;
    for (const StepExplanation& e : r.session.explanations()) {
        const ResolvedChain* chain = r.page.chain(e.action);
        // Compares addresses, not contents: the explanation's step must point into the chain that
        // the page itself holds. A copied step with equal contents would not count as the first
        // one.
        const bool first = chain && e.step == chain->chain().steps.data();
        // The first step of a chain starts a new heading and table, so running the same action
        // twice gives two tables. The test on open covers a first explanation that is not the
        // start of a chain, or whose action has no chain, as a row needs a table around it.
        if (first || !open) {
            if (open)
                out += "</tbody>\n</table>\n";
            out += "<h3>" + escaped(e.action) +
                   "</h3>\n<table class=\"fixed results\">\n<thead><tr><th>Result</th><th>Formula</th>"
                   "<th>With the texts read</th><th>Value</th></tr></thead>\n<tbody>\n";
            open = true;
        }
        const FieldSpec& f = r.page.field(e.field);
        out += "<tr><td class=\"name\" title=\"" + escaped(f.quantity) + "\">" + escaped(f.name) +
               "</td><td class=\"num\">" + escaped(e.formula(FormulaStyle::table)) +
               "</td><td class=\"num\">";
        appendEscaped(out, e.formulaWithTexts(FormulaStyle::table));
        out += "</td><td class=\"num\">";
        if (e.text) {
            appendEscaped(out, *e.text);
            out.append(" ").append(unitHtml(f));
            // The step's own text and the field's final text can differ when the field changed
            // after this step ran. The row keeps the computed text and adds the present one, so
            // formula and value still agree.
            const std::string shown = r.fields.text(e.field);
            if (shown != *e.text) {
                out += "<br><span class=\"meaning\">now shows ";
                appendEscaped(out, shown);
                out += "</span>";
            }
        } else if (e.stop) {
            out += "<span class=\"stop\">stopped: ";
            appendEscaped(out, e.stop->messageNamingOperand());
            out += "</span>";
        }
        out += "</td></tr>\n";
    }
    // A table is open here in every case: the list is not empty, and the first pass through the
    // loop opens one.
    out += "</tbody>\n</table>\n</section>\n";
}

// The check parameters that the page's checks compare with, at the values of this design, with
// their meaning (and their basis as its title).
void parameterTable(std::string& out, const DesignRecord& r) {
    // Marks the parameters by index first and then walks them in their own order, so one that
    // several checks share gets a single row.
    const auto parameters = checkParameters();
    std::vector<bool> used(parameters.size(), false);
    for (const CheckSpec& c : r.page.checks)
        for (const std::size_t p : c.parameterIds)
            used[p] = true;
    out += "<table class=\"fixed parameters\">\n<thead><tr><th>Check parameter</th><th>Value</th><th>Meaning"
           "</th></tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (!used[i])
            continue;
        const CheckParameter& p = parameters[i];
        // Carries its own leading space, so a parameter without a unit leaves no stray blank after
        // the value or after the default.
        std::string unit;
        if (!p.unit.empty())
            unit.append(" ").append(escaped(p.unit));
        out += "<tr><td class=\"name\">" + escaped(p.name) + "</td><td class=\"num\">" +
               escaped(writeNumber(r.options.value(i), r.symbol)) + unit;
        // An exact comparison, so any change from the default shows, however small. With a default
        // of 90 and a chosen 80 in %, the cell reads "80 % (default 90 %)".
        if (r.options.value(i) != p.defaultValue)
            out += " (default " + escaped(writeNumber(p.defaultValue, r.symbol)) + unit + ")";
        // The basis shows where the page is read on a screen.
        out += "</td><td title=\"" + escaped(p.basis) + "\">" + escaped(p.label.english) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

// Writes two sections: the fired checks with the parameter table below them, then the stops.
// Either list may be empty and then gets a sentence in its place.
void checksAndStops(std::string& out, const DesignRecord& r) {
    out += "<section id=\"checks\">\n<h2>Checks</h2>\n";
    if (r.checks.empty())
        out += "<p class=\"none\">No check fired.</p>\n";
    else {
        out +=
            "<table class=\"fixed "
            "checks\">\n<thead><tr><th>Level</th><th>Check</th><th>Fields</th><th>Message</th><th>Advice</th>"
            "</tr></thead>\n<tbody>\n";
        for (const FiredCheck& c : r.checks) {
            // Serves both as the row's class, which picks its colour, and as the visible word in
            // the first cell.
            const std::string level(levelName(c.level));
            out += "<tr class=\"" + level + "\"><td class=\"level\">" + level + "</td><td>" + escaped(c.id) +
                   "</td><td>";
            // The separator comes before each field but the first, so fields A and B read "A, B"
            // and a check without fields leaves the cell empty.
            for (std::size_t i = 0; i < c.fields.size(); ++i)
                out += (i ? ", " : "") + escaped(c.fields[i]);
            out += "</td><td>";
            appendEscaped(out, c.message);
            out += "</td><td>";
            appendEscaped(out, c.advice);
            out += "</td></tr>\n";
        }
        out += "</tbody>\n</table>\n";
    }
    // Written even when no check fired, so the reader can see which limits the design was held
    // against.
    parameterTable(out, r);
    out += "</section>\n<section id=\"stops\">\n<h2>Stops</h2>\n";
    if (r.session.stops().empty())
        out += "<p class=\"none\">Every calculation ran to its end.</p>\n";
    else {
        out += "<ul>\n";
        for (const Stop& s : r.session.stops()) {
            out += "<li class=\"stop\">" + escaped(s.action) + " stopped at " + escaped(s.field) + ": ";
            appendEscaped(out, s.messageNamingOperand());
            out += "</li>\n";
        }
        out += "</ul>\n";
    }
    out += "</section>\n";
}

} // namespace

// The view refers to a string literal, so it stays valid for the whole run of the program.
std::string_view versionText() {
    return "Varnesk " VARNESK_VERSION;
}

// The record's references to session, page and texts must stay alive during the call; the returned
// string owns its contents and refers to none of them.
std::string designReport(const DesignRecord& r) {
    std::string out;
    // Saves repeated growth while the sections are appended; a longer report still grows past it.
    out.reserve(64 * 1024);
    const std::string title = "Flyback transformer design: " + std::string(r.page.title);
    // The policy stands ahead of the title and of everything taken from the design. The style
    // element below depends on its 'unsafe-inline' entry, because default-src 'none' would block
    // inline styles too.
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           // Nothing may be fetched or run, whatever a text holds.
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
           "'unsafe-inline'\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    out += escaped(title) + "</title>\n<style>";
    out += styleSheet;
    // The extra rules go into the same style element, and just when the part that uses them may
    // follow.
    if (r.build)
        out += buildStyleSheet();
#if VARNESK_WITH_SIMULATION
    if (r.simulation)
        out += simulationStyleSheet();
#endif
    out += "</style>\n</head>\n<body>\n<header>\n<h1>" + escaped(title) +
           "</h1>\n<p class=\"meta\">Page <b>" + escaped(r.page.title) + "</b> · " + escaped(versionText()) +
           " · decimal symbol “" + escaped(r.symbol.utf8()) + "” · switch rating " +
           escaped(shortNumber(r.options.value("switchRating"), r.symbol)) + " V</p>\n</header>\n";
    requirements(out, r);
    results(out, r);
    checksAndStops(out, r);
    out += "<section id=\"plots\">\n<h2>Plots</h2>\n<div class=\"plots\">\n";
    // Run once and handed to both designFigures and lossFigure, so the trade-off plot and the loss
    // plot cover the same values.
    const Sweep sweep = sweepDesign(r.page, r.fields, r.symbol);
    out += designFigures(r, sweep);
    out += "</div>\n</section>\n";
    if (r.build && r.buildSettings) {
        std::string figures;
        // lossFigure dereferences the losses and their material and reads the first and last swept
        // value, so all of these must hold before the call. Otherwise the build section is written
        // with an empty figures text.
        if (r.build->losses && r.build->losses->material && sweep.problem.empty() && !sweep.x.empty())
            figures = lossFigure(r, sweep);
        out += buildSection(*r.build, *r.buildSettings, r.symbol, figures);
        out += buildFormulas(BuildPlan::of(r.page), *r.build);
    }
#if VARNESK_WITH_SIMULATION
    if (r.simulation)
        out += simulationSection(*r.simulation, r.symbol);
#endif
    out += "</body>\n</html>\n";
    return out;
}

} // namespace varnesk::report
