#include "buildoptions.h"

#include "numbertext.h"
#include "suggest.h"
#include "usageerror.h"
#include "utf8text.h"

#include <set>

namespace varnesk::cli {

void addBuildOptions(CLI::App& app, BuildRequest& request) {
    app.add_option("--core", request.core,
                   "The core to build on: a name of the core catalogue (its Ae is typed into the page's Ae "
                   "before the items run), or auto for the smallest core on which the items run to their end "
                   "and no warning or error fires")
        ->type_name("NAME|auto");
    app.add_option("--insulation", request.insulationText,
                   "How the build keeps primary and secondary apart: margin (margin tape at each side, "
                   "default) or tiw (a triple-insulated secondary, no margins)")
        ->type_name("margin|tiw");
    app.add_option("--enamel", request.enamel,
                   "The insulation class of the enamelled wire (default: grade2; grade1, heavy or a class of "
                   "a user's wire catalogue)")
        ->type_name("CLASS");
    const auto parameters = buildParameters();
    request.parameterTexts.resize(parameters.size());
    const BuildSettings defaults;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const BuildParameter& p = parameters[i];
        app.add_option(std::string(p.option), request.parameterTexts[i],
                       std::string(p.meaning) + " (default: " + writeNumber(defaults.*p.value, DecimalSymbol()) +
                           (p.unit.empty() ? "" : " " + std::string(p.unit)) + ")")
            ->type_name(p.unit.empty() ? "N" : std::string(p.unit));
    }
    app.add_flag("--cores", request.listCores, "List the core catalogue (with --json: as JSON)");
    app.add_flag("--wires", request.listWires, "List the wire catalogue (with --json: as JSON)");
}

void finishBuildOptions(const CLI::App& app, BuildRequest& request, DecimalSymbol symbol,
                        const BuildCatalogues& catalogues) {
    if (app.count("--insulation") > 0) {
        const auto insulation = insulationFromName(request.insulationText);
        if (!insulation)
            throw UsageError("bad --insulation '" + validUtf8(request.insulationText) + "': give margin or tiw");
        request.settings.insulation = *insulation;
    }
    if (app.count("--enamel") > 0) {
        std::set<std::string> classes;
        for (const WireSize& w : catalogues.wires)
            if (w.insulation != tripleInsulated)
                classes.insert(w.insulation);
        if (!classes.contains(request.enamel)) {
            std::string list;
            for (const std::string& c : classes)
                list += (list.empty() ? "" : ", ") + c;
            throw UsageError("bad --enamel '" + validUtf8(request.enamel) + "': the wire catalogue has " + list);
        }
        request.settings.enamel = request.enamel;
    }
    const auto parameters = buildParameters();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const BuildParameter& p = parameters[i];
        if (app.count(std::string(p.option)) == 0)
            continue;
        const std::string& t = request.parameterTexts[i];
        const ReadResult r = parseNumber(t, symbol);
        const bool zeroAllowed = p.name != "J" && p.name != "fillLimit";
        if (r.status != ReadStatus::ok || !(zeroAllowed ? r.value >= 0 : r.value > 0) || !(r.value < 1e6))
            throw UsageError("bad " + std::string(p.option) + " '" + validUtf8(t) + "': give a number " +
                             (zeroAllowed ? "from 0" : "above 0") + " below 1000000" +
                             (p.unit.empty() ? "" : " in " + std::string(p.unit)));
        request.settings.*p.value = r.value;
    }
}

const CoreShape& namedCore(const BuildCatalogues& catalogues, std::string_view name) {
    if (const CoreShape* c = findCore(catalogues.cores, name))
        return *c;
    std::vector<std::string_view> names;
    for (const CoreShape& c : catalogues.cores)
        names.push_back(c.name);
    throw UsageError("no core '" + validUtf8(name) + "' in the core catalogue (--cores lists it)" +
                     didYouMean(name, names));
}

} // namespace varnesk::cli
