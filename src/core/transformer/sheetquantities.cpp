/*
 * Appends the build sheet's quantities to a page's field list: inputs, loss details, currents and
 * results, in the order in which they are pushed. Quantities that belong to the sheet as a whole
 * are written out as literals, while those of a winding come from short tables that
 * `addPerWinding` expands over `windingKinds()`. The meanings composed there are stored in the
 * caller's `names` deque, which has to outlive the fields that view them. The currents depend on
 * the recipe, so two pages may get different fields. Values are not computed here; the functions
 * shape the sheet that a build later fills by name.
 */
#include "transformer/sheetquantities.h"

#include "transformer/buildsettings.h"
#include "transformer/windings.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>

namespace varnesk::sheet {

// Sets these five members and leaves the rest of the FieldSpec at its own defaults. The meaning
// goes into the member `quantity`. Callers pass literals, table entries or texts held in `names`,
// not temporaries.
FieldSpec quantity(std::string_view name, std::string_view unit, std::string_view meaning, FieldKind kind) {
    FieldSpec f;
    f.name = name;
    f.unit = unit;
    f.defaultText = "0";
    f.kind = kind;
    f.quantity = meaning;
    return f;
}

namespace {

// A quantity every winding has: the member of its winding kind that names it, and its meaning around what
// the sheet calls the winding ("current density of " "the primary" "").
struct PerWinding {
    // A pointer to member, so one row serves all windings: `&WindingKind::density` gives the field
    // names JP, JS and JA when applied to the primary, secondary and auxiliary entries.
    std::string_view WindingKind::*name;
    std::string_view unit, before, after;
    // Rows that leave the kind out become results; the inputs among them have to say so.
    FieldKind kind = FieldKind::result;
};

// Which loop is the outer one. For turns per layer and layers, windingByWinding gives tplP, layP,
// tplS, layS, tplA, layA; quantityByQuantity gives tplP, tplS, tplA, layP, layS, layA.
enum class Order { windingByWinding, quantityByQuantity };

// The quantities of `each` for every winding; their meanings live in `names`.
void addPerWinding(PageSpec& s, std::deque<std::string>& names, Order order,
                   std::initializer_list<PerWinding> each) {
    const auto add = [&](const WindingKind& w, const PerWinding& q) {
        // The view refers to the string stored in the deque, not to the temporary it was built
        // from. Appending to a std::deque leaves references to its existing elements valid, so
        // earlier meanings survive later calls; in a std::vector a reallocation could leave them
        // dangling.
        const std::string_view meaning =
            names.emplace_back(std::string(q.before) + std::string(w.called) + std::string(q.after));
        s.fields.push_back(quantity(w.*q.name, q.unit, meaning, q.kind));
    };
    if (order == Order::windingByWinding) {
        for (const WindingKind& w : windingKinds())
            for (const PerWinding& q : each)
                add(w, q);
    } else {
        for (const PerWinding& q : each)
            for (const WindingKind& w : windingKinds())
                add(w, q);
    }
}

} // namespace

void addInputQuantities(PageSpec& s) {
    const auto in = FieldKind::input;
    // The build parameters come first, in their table's order, with name, unit and meaning taken
    // from the table, so a parameter added there gets its field without a change here.
    for (const BuildParameter& p : buildParameters())
        s.fields.push_back(quantity(p.name, p.unit, p.meaning, in));
    s.fields.push_back(quantity("Tw", "°C", "copper temperature of the skin depth", in));
    s.fields.push_back(quantity("breadth", "mm", "winding breadth of the bobbin", in));
    s.fields.push_back(quantity("height", "mm", "winding height of the bobbin", in));
    s.fields.push_back(quantity("MLT", "mm", "mean length of turn of the bobbin", in));
    for (const WindingKind& w : windingKinds()) {
        // These three meanings are the same literals for every winding, so nothing has to be
        // stored in `names`; the field name alone tells dP from dS and dA.
        s.fields.push_back(quantity(w.bare, "mm", "bare diameter of the wire chosen", in));
        s.fields.push_back(quantity(w.overall, "mm", "overall diameter of the wire chosen", in));
        s.fields.push_back(quantity(w.strands, "", "strands in parallel", in));
    }
    s.fields.push_back(quantity("Ve", "mm³", "effective volume of the core", in));
    s.fields.push_back(quantity("fmin", "Hz", "lowest frequency of the material's loss fit", in));
    s.fields.push_back(quantity("fmax", "Hz", "highest frequency of the material's loss fit", in));
    s.fields.push_back(quantity("Bsat", "T", "saturation flux density of the material at 100 °C", in));
}

// Adds twelve single quantities, then six for each of the three windings. Those given `in` are
// inputs, such as the material's fit, Tl, the mean currents and the harmonic sums; the others
// default to results. A text after the winding's name may continue the word: "sum over harmonics 1
// to 100 of the primary's Ih² × Fr(h)".
void addLossQuantities(PageSpec& s, std::deque<std::string>& names) {
    const auto in = FieldKind::input;
    // clang-format off
    // What the loss estimate's explanation shows beside: the material's fit, the temperature of the
    // last round, and per winding its resistance, harmonics and Dowell's factor.
    const FieldSpec lossQuantities[] = {
        quantity("k", "W/m³", "Steinmetz coefficient of the material", in),
        quantity("alpha", "", "Steinmetz frequency exponent of the material", in),
        quantity("beta", "", "Steinmetz flux exponent of the material", in),
        quantity("ct2", "1/°C²", "quadratic coefficient of the material's temperature factor", in),
        quantity("ct1", "1/°C", "linear coefficient of the material's temperature factor", in),
        quantity("ct0", "", "constant of the material's temperature factor", in),
        quantity("Tl", "°C", "temperature of the last round of the temperature loop", in),
        quantity("Ia", "", "∫₀^2π |cos θ|^α dθ"),
        quantity("ki", "", "coefficient of the improved generalised Steinmetz equation"),
        quantity("kT", "", "temperature factor of the material's loss at Tl"),
        quantity("Pv", "W/m³", "core loss density at Tl"),
        quantity("rhoT", "Ω·m", "resistivity of copper at Tl"),
    };
    for (const FieldSpec& f : lossQuantities)
        s.fields.push_back(f);
    // clang-format on
    addPerWinding(s, names, Order::windingByWinding,
                  {{&WindingKind::mean, "A", "mean current of ", "", in},
                   {&WindingKind::harmonics, "A²", "sum over harmonics 1 to 100 of ", "'s Ih² × Fr(h)", in},
                   {&WindingKind::resistance, "Ω", "DC resistance of ", " at Tl"},
                   {&WindingKind::porosity, "", "layer porosity of ", ""},
                   {&WindingKind::penetration, "", "penetration ratio Δ of ",
                    " at the switching frequency (harmonic 1)"},
                   {&WindingKind::dowell, "", "Dowell's AC-to-DC resistance factor of ", " at harmonic 1"}});
}

// Adds a current if some step of `recipe.currents` has it as its result. A recipe with no step for
// Iv, for example, gives a sheet without an Iv field. The fields follow the order of the list
// below, not that of the steps, and a step whose result is missing from the list adds no field
// here.
void addCurrentQuantities(PageSpec& s, const BuildRecipe& recipe) {
    // clang-format off
    // The currents a page's recipe works out; the sheet has those its steps write.
    const FieldSpec currents[] = {
        quantity("Vbus", "V", "bus voltage at the lowest input"),
        quantity("Ipk", "A", "peak primary current"),
        quantity("Nps", "", "turns ratio, primary to secondary"),
        quantity("D", "", "on-time fraction of the period"),
        quantity("dI", "A", "ripple of the primary current"),
        quantity("Iv", "A", "valley of the primary current"),
        quantity("Iprms", "A", "RMS current of the primary"),
        quantity("Isp", "A", "peak secondary current"),
        quantity("Isv", "A", "valley of the secondary current"),
        quantity("ccm", "", "1 in continuous mode, 0 in discontinuous mode"),
        quantity("Ds", "", "conduction fraction of the secondary"),
        quantity("Isrms", "A", "RMS current of the secondary"),
        quantity("Icrms", "A", "RMS ripple current of the output capacitor"),
        quantity("Iarms", "A", "RMS current of the auxiliary winding"),
    };
    // clang-format on
    for (const FieldSpec& f : currents)
        if (std::ranges::any_of(recipe.currents, [&](const Step& step) { return step.result == f.name; }))
            s.fields.push_back(f);
}

// Builds the results in five stretches, because per-winding groups stand between the single
// quantities: rho and delta, the wire needs and densities, Bu with the layer figures, the fit and
// core figures, then the winding losses and the totals.
void addResultQuantities(PageSpec& s, std::deque<std::string>& names) {
    // clang-format off
    const FieldSpec first[] = {
        quantity("rho", "Ω·m", "resistivity of copper at Tw"),
        quantity("delta", "mm", "skin depth of copper at Tw and the switching frequency"),
    };
    const FieldSpec fit[] = {
        quantity("tape", "mm", "thickness of one tape"),
        quantity("H", "mm", "build height of windings and tape"),
        quantity("Wused", "mm", "breadth used: widest layer and both margins"),
        quantity("fill", "", "copper fill factor of the bobbin's winding area"),
        quantity("fHz", "Hz", "switching frequency"),
        quantity("dB", "T", "peak-to-peak swing of the flux density"),
        quantity("Bpk", "T", "peak flux density"),
        quantity("Pcore", "W", "core loss at the hot spot"),
    };
    const FieldSpec last[] = {
        quantity("Ploss", "W", "total loss of the transformer"),
        quantity("Rth", "K/W", "estimated thermal resistance of the wound core in still air"),
        quantity("dT", "K", "temperature rise of the hot spot above the ambient"),
        quantity("Ths", "°C", "hot-spot temperature"),
        quantity("rounds", "", "rounds of the temperature loop"),
        quantity("runaway", "", "1 when the temperature runs away, else 0"),
        quantity("Pshare", "%", "transformer loss as a share of the output power"),
    };
    // clang-format on
    s.fields.insert(s.fields.end(), std::begin(first), std::end(first));
    // Grouped by quantity, so the three windings stand side by side: dnP, dnS, dnA, then JP, JS,
    // JA.
    addPerWinding(s, names, Order::quantityByQuantity,
                  {{&WindingKind::needed, "mm", "bare diameter ", " needs at the current-density limit"},
                   {&WindingKind::density, "A/mm²", "current density of ", ""}});
    s.fields.push_back(quantity("Bu", "mm", "usable breadth between the margins"));
    // Grouped by winding, so one winding's layer figures stay together: tplP, layP, hP, wP, then
    // the secondary's four and the auxiliary's.
    addPerWinding(s, names, Order::windingByWinding,
                  {{&WindingKind::perLayer, "", "turns per layer of ", ""},
                   {&WindingKind::layers, "", "layers of ", ""},
                   {&WindingKind::height, "mm", "build height of ", ""},
                   {&WindingKind::width, "mm", "breadth of ", "'s widest layer"}});
    s.fields.insert(s.fields.end(), std::begin(fit), std::end(fit));
    // With a single quantity either order gives PwP, PwS, PwA.
    addPerWinding(s, names, Order::quantityByQuantity,
                  {{&WindingKind::loss, "W", "winding loss of ", " at the hot spot"}});
    s.fields.insert(s.fields.end(), std::begin(last), std::end(last));
}

} // namespace varnesk::sheet
