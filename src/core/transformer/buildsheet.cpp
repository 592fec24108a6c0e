// The build sheet: currents of the windings, wires, layers and how they fit the bobbin.

#include "transformer/buildsheet.h"

#include "catalogue/buildcatalogue.h"
#include "number/numbertext.h"
#include "physics/constants.h"
#include "physics/lossformulas.h"
#include "transformer/insulationsheet.h"
#include "transformer/wirechoice.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace varnesk {

namespace {

using constants::mu0;
using constants::pi;

// A quantity of the build sheet: a number field of its own.
FieldSpec quantity(std::string_view name, std::string_view unit, std::string_view meaning,
                   FieldKind kind = FieldKind::result) {
    FieldSpec f;
    f.name = name;
    f.unit = unit;
    f.defaultText = "0";
    f.kind = kind;
    f.quantity = meaning;
    return f;
}

// The texts of a build sheet's quantities.
class SheetTexts final : public FieldTexts {
  public:
    explicit SheetTexts(std::size_t size) : texts_(size) {}
    std::string text(FieldId field) const override { return texts_[field]; }
    std::string_view textView(FieldId field, std::string& /*scratch*/) const override {
        return texts_[field];
    }
    void setText(FieldId field, std::string_view text) override { texts_[field].assign(text); }

  private:
    std::vector<std::string> texts_;
};

// The sheet's field names for one winding, so that one loop can handle the three of them. Index 0
// is the primary, 1 the secondary and 2 the auxiliary; code below picks out the secondary by k ==
// 1 and the primary by the address of element 0, so the order of the table is fixed. The rows are
// filled by position: a new member must go in at the same place in all three.
struct WindingNames {
    std::string_view name, turns, rms, needed, bare, overall, strands, density, perLayer, layers, height,
        width, resistance, porosity, penetration, dowell, mean, harmonics, loss;
};
// clang-format off
constexpr WindingNames windingNames[3] = {
    {"primary", "zNp", "Iprms", "dnP", "dP", "odP", "kP", "JP", "tplP", "layP", "hP", "wP",
     "RdcP", "etaP", "dl1P", "Fr1P", "ImP", "SacP", "PwP"},
    {"secondary", "zNs", "Isrms", "dnS", "dS", "odS", "kS", "JS", "tplS", "layS", "hS", "wS",
     "RdcS", "etaS", "dl1S", "Fr1S", "ImS", "SacS", "PwS"},
    {"auxiliary", "zNf", "Iarms", "dnA", "dA", "odA", "kA", "JA", "tplA", "layA", "hA", "wA",
     "RdcA", "etaA", "dl1A", "Fr1A", "ImA", "SacA", "PwA"},
};
// clang-format on

// The steps after the currents: skin depth and the diameters the windings need.
void addWireSteps(std::vector<Step>& steps, std::string_view frequency) {
    // Appended to the currents, since the RMS currents read below come from there. With rho =
    // 2.3e-8 Ω·m and 100 kHz the skin depth is 0.241 mm; the factors of 1000 take kHz to Hz and m
    // to mm.
    steps.push_back(step("rho", {"Tw"}, losses::formulas::copperResistivity));
    // losses::formulas::skinDepth with f in kHz and the skin depth in mm, its product in the order
    // the sheet's texts were fixed with.
    steps.push_back(step("delta", {"rho", frequency},
                         []<class X>(X rho, X f) { return sqrt(rho / (pi * f * 1000 * mu0)) * 1000; }));
    // The round conductor that carries the RMS current at exactly J: 0.5 A at 5 A/mm² needs sqrt(4
    // × 0.5 / (π × 5)) = 0.357 mm. It is a target for the wire choice, not yet a catalogue size.
    for (const WindingNames& w : windingNames)
        steps.push_back(
            step(w.needed, {w.rms, "J"}, []<class X>(X I, X J) { return sqrt(4 * I / (pi * J)); }));
}

// The primary's two sections in the psp arrangement, inner first.
struct SectionNames {
    std::string_view turns, layers, height;
};
constexpr SectionNames primarySections[2] = {{"zNp1", "layP1", "hP1"}, {"zNp2", "layP2", "hP2"}};

// The primary laid out in two sections, each on its own: inner ceil(zNp / 2) turns, outer
// floor(zNp / 2); its layers and height are theirs together, its widest layer the inner one's.
void addSplitPrimary(std::vector<Step>& steps) {
    // An odd count gives the inner section the extra turn: 41 turns split into 21 and 20. A single
    // turn leaves the outer section with none, hence no layers and no height.
    steps.push_back(step("zNp1", {"zNp"}, []<class X>(X N) { return ceil(N / 2); }));
    steps.push_back(step("zNp2", {"zNp"}, []<class X>(X N) { return floor(N / 2); }));
    for (const SectionNames& p : primarySections) {
        // Rounded up per section, so the split can cost a layer: 30 turns at 10 per layer fill 3
        // layers whole, but 15 and 15 need 2 and 2.
        steps.push_back(step(p.layers, {p.turns, "tplP"}, []<class X>(X N, X tpl) { return ceil(N / tpl); }));
        steps.push_back(
            step(p.height, {p.layers, "odP"}, []<class X>(X layers, X od) { return layers * od; }));
    }
    steps.push_back(
        step("layP", {"layP1", "layP2"}, []<class X>(X inner, X outer) { return inner + outer; }));
    steps.push_back(step("hP", {"hP1", "hP2"}, []<class X>(X inner, X outer) { return inner + outer; }));
    // The inner section has at least as many turns as the outer one, so its fullest layer is the
    // widest: 21 turns at 10 per layer, in 1 strand of 0.4 mm, give 10 × 0.4 = 4 mm.
    steps.push_back(step("wP", {"zNp1", "tplP", "kP", "odP"},
                         []<class X>(X N, X tpl, X k, X od) { return min(N, tpl) * k * od; }));
}

// The steps after the wires are chosen: density, layers, build height and fill.
std::vector<Step> fitSteps(Arrangement arrangement) {
    // The chain assumes that the wires' diameters and strand counts are already in the texts. A
    // step may read only what the inputs or an earlier step have written, so the order of the list
    // matters.
    const bool split = arrangement == Arrangement::psp;
    std::vector<Step> steps;
    for (const WindingNames& w : windingNames)
        steps.push_back(step(w.density, {w.rms, w.strands, w.bare},
                             []<class X>(X I, X k, X d) { return I / (k * pi * d * d / 4); }));
    // Margin tape lies at both flanges, so it counts twice: 12 mm of breadth with 3 mm margins
    // leaves 6 mm for turns. A turn of 2 strands of 0.35 mm takes 0.7 mm of that, and floor(6 /
    // 0.7) = 8 turns fit in a layer.
    steps.push_back(
        step("Bu", {"breadth", "margin"}, []<class X>(X breadth, X margin) { return breadth - 2 * margin; }));
    // Every winding's turns per layer before any layers, so that all are known where one is zero.
    for (const WindingNames& w : windingNames)
        steps.push_back(step(w.perLayer, {"Bu", w.strands, w.overall},
                             []<class X>(X Bu, X k, X od) { return floor(Bu / (k * od)); }));
    for (const WindingNames& w : windingNames) {
        // The address tells the primary from the others, so the loop must go by reference: a copy
        // of the element would not match, and psp would lay the primary out whole.
        if (split && &w == &windingNames[0]) {
            addSplitPrimary(steps);
            continue;
        }
        // A started layer counts as a whole one: 25 turns at 10 per layer make 3 layers. Zero
        // turns make zero layers, so an unused winding adds no height.
        steps.push_back(
            step(w.layers, {w.turns, w.perLayer}, []<class X>(X N, X tpl) { return ceil(N / tpl); }));
        steps.push_back(
            step(w.height, {w.layers, w.overall}, []<class X>(X layers, X od) { return layers * od; }));
        steps.push_back(step(w.width, {w.turns, w.perLayer, w.strands, w.overall},
                             []<class X>(X N, X tpl, X k, X od) { return min(N, tpl) * k * od; }));
    }
    steps.push_back(step("tape", {"tapeLayers", "tapeThickness"},
                         []<class X>(X layers, X thickness) { return layers * thickness; }));
    // Tape goes over each section, the last included, so ps has three tapes and psp four: 0.225
    // and 0.3 mm at 0.075 mm apiece. bobbinPicture shares the tape out over its sections and
    // counts on the same numbers.
    if (split)
        steps.push_back(
            step("H", {"hP1", "hS", "hP2", "hA", "tape"},
                 []<class X>(X hP1, X hS, X hP2, X hA, X tape) { return hP1 + hS + hP2 + hA + 4 * tape; }));
    else
        steps.push_back(step("H", {"hP", "hS", "hA", "tape"},
                             []<class X>(X hP, X hS, X hA, X tape) { return hP + hS + hA + 3 * tape; }));
    steps.push_back(step("Wused", {"wP", "wS", "wA", "margin"}, []<class X>(X wP, X wS, X wA, X margin) {
        return max(wP, max(wS, wA)) + 2 * margin;
    }));
    steps.push_back(
        step("fill", {"zNp", "kP", "dP", "zNs", "kS", "dS", "zNf", "kA", "dA", "breadth", "height"},
             []<class X>(X Np, X kP, X dP, X Ns, X kS, X dS, X Nf, X kA, X dA, X breadth, X height) {
                 // Bare copper over the bobbin's whole window, with the room for margins, enamel
                 // and tape left in the divisor. X(pi) starts the product in the step's own number
                 // type. 40 turns of one 0.4 mm strand are 5.03 mm², which is 0.14 of a window of
                 // 12 × 3 mm.
                 return X(pi) / 4 * (Np * kP * dP * dP + Ns * kS * dS * dS + Nf * kA * dA * dA) /
                        (breadth * height);
             }));
    return steps;
}

// The recipe's own checks come first, then those of the build. A predicate returns true when the
// rule is broken, and its parameters take the fields in the order of the list before it, so the
// two must be changed together. Names in braces in a message are fields of the sheet, and may be
// others than the predicate reads. The ids are filled in by makeBuildPlan, once the fields are
// complete.
std::vector<CheckSpec> buildChecks(const BuildRecipe& recipe) {
    std::vector<CheckSpec> c = recipe.checks;
    // One winding below a whole turn per layer is enough. build() also matches this id and
    // "winding-fit" as text to decide whether the build fits; renaming either here alone would let
    // a failing build count as fitting.
    c.push_back(check(
        "turns-across", CheckLevel::error, {"tplP", "tplS", "tplA"}, {},
        []<class X>(X tplP, X tplS, X tplA) { return tplP < 1 || tplS < 1 || tplA < 1; },
        "not one turn fits across the usable breadth Bu = {Bu} mm (turns per layer {tplP}, {tplS}, {tplA})",
        "a core with a wider bobbin, triple-insulated wire instead of margins (--insulation tiw), or "
        "thinner strands",
        "a layer holds whole turns between the margins"));
    c.push_back(check(
        "winding-fit", CheckLevel::error, {"H", "height"}, {},
        []<class X>(X H, X height) { return H > height; },
        "the windings and tape build {H} mm high on a bobbin of {height} mm winding height: they do not fit",
        "a larger core, fewer turns by a higher flux limit (Bmax), or triple-insulated wire instead of "
        "margins (--insulation tiw)",
        "every layer and every tape must lie within the bobbin's winding height"));
    c.push_back(check(
        "current-density", CheckLevel::warning, {"JP", "JS", "JA", "J"}, {},
        []<class X>(X JP, X JS, X JA, X J) { return JP > J || JS > J || JA > J; },
        "the current density of a winding (JP {JP}, JS {JS}, JA {JA} A/mm²) is above the limit of {J} A/mm²",
        "add a wire class or thicker sizes to the wire catalogue, or allow a higher density "
        "(--current-density)",
        "design practice of 200 to 500 circular mils per ampere (10 to 4 A/mm²)"));
    c.push_back(check(
        "fill-factor", CheckLevel::warning, {"fill", "fillLimit"}, {},
        []<class X>(X fill, X fillLimit) { return fill > fillLimit; },
        "copper fills {fill} of the bobbin's winding area, above the practical {fillLimit}",
        "a larger core, or fewer turns by a higher flux limit (Bmax)",
        "design practice: round enamelled wire with margins and tape fills about 0.3 to 0.4 of a bobbin's "
        "winding area with copper"));
    // Twice the skin depth is also the limit handed to chooseWire; at delta = 0.241 mm a strand
    // may be 0.482 mm thick before this note appears.
    c.push_back(check(
        "strand-skin", CheckLevel::note, {"dP", "dS", "dA", "delta"}, {},
        []<class X>(X dP, X dS, X dA, X delta) { return dP > 2 * delta || dS > 2 * delta || dA > 2 * delta; },
        "a strand (dP {dP}, dS {dS}, dA {dA} mm) is thicker than twice the skin depth {delta} mm: its "
        "copper carries the current unevenly",
        "thinner strands in parallel, or litz wire",
        "at the switching frequency current flows within about one skin depth of a conductor's surface"));
    c.push_back(check(
        "loss-rise", CheckLevel::warning, {"dT", "dTmax"}, {},
        []<class X>(X dT, X limit) { return dT > limit; },
        "the losses of {Ploss} W raise the hot spot {dT} K above the ambient, more than {dTmax} K",
        "a larger core, a material with lower losses (--material), or fewer turns by a higher flux limit",
        "design practice: a rise of 40 K keeps a transformer of an off-line adapter within its insulation "
        "class at the usual ambient temperatures"));
    c.push_back(check(
        "hot-spot", CheckLevel::error, {"Ths", "Thsmax"}, {},
        []<class X>(X Ths, X limit) { return Ths > limit; },
        "the hot spot reaches {Ths} °C, above the {Thsmax} °C of class B insulation",
        "a larger core, a material with lower losses (--material), or a lower flux swing",
        "IEC 60085: class B insulation (130 °C), the class of common bobbins, tapes and enamels"));
    c.push_back(check(
        "thermal-runaway", CheckLevel::error, {"runaway"}, {}, []<class X>(X runaway) { return runaway > 0; },
        "thermal runaway: the hot spot keeps rising ({Ths} °C after {rounds} rounds) as the losses grow with "
        "the temperature",
        "a larger core, a lower flux swing, or a material whose losses fall as it warms",
        "the losses are recomputed at the hot spot until it moves by less than 0.01 K in 100 rounds; " +
            std::string(runawayBasis)));
    c.push_back(check(
        "material-frequency", CheckLevel::note, {"fHz", "fmin", "fmax"}, {},
        []<class X>(X fHz, X fmin, X fmax) { return fHz < fmin || fHz > fmax; },
        "the switching frequency {fHz} Hz lies outside the {fmin} to {fmax} Hz the material's loss fit was "
        "made over: the core loss is an extrapolation",
        "read the core loss off the maker's curves at this frequency, or pick a material fitted there",
        "a Steinmetz fit holds over the frequency range of the data it was fitted to"));
    c.push_back(check(
        "winding-proximity", CheckLevel::warning,
        {"PwP", "RdcP", "Iprms", "PwS", "RdcS", "Isrms", "PwA", "RdcA", "Iarms"}, {},
        []<class X>(X PwP, X RdcP, X IP, X PwS, X RdcS, X IS, X PwA, X RdcA, X IA) {
            // The yardstick is R × Irms², with no allowance for skin or proximity effect: 0.5 Ω at
            // 0.4 A is 0.08 W, so a loss above 0.16 W fires. A winding without turns is given a
            // loss of 0 W and stays quiet.
            return PwP > 2 * RdcP * IP * IP || PwS > 2 * RdcS * IS * IS || PwA > 2 * RdcA * IA * IA;
        },
        "a winding loses more than twice what its RMS current would lose as direct current (primary "
        "{PwP} W on {RdcP} Ω, secondary {PwS} W on {RdcS} Ω, auxiliary {PwA} W on {RdcA} Ω): the "
        "proximity effect of its layers",
        "fewer layers (a wider bobbin), thinner strands in parallel, or interleaving the primary around "
        "the secondary",
        "Dowell: the resistance factor of a layered winding grows with the square of its layer count; "
        "above twice its DC loss, the winding's copper is poorly used"));
    c.push_back(check(
        "core-saturation", CheckLevel::error, {"Bpk", "Bsat"}, {},
        []<class X>(X Bpk, X Bsat) { return Bpk > Bsat; },
        "the peak flux density {Bpk} T is above the material's saturation flux density {Bsat} T at 100 °C",
        "a lower flux limit (Bmax), a larger core, or more turns",
        "the maker's saturation flux density at 100 °C, the temperature a loaded transformer reaches"));
    return c;
}

// The loss estimate's formulas at the temperature of its last round, as --explain shows them. Each
// result is the estimate's own number (computed in double precision from unrounded operands), so
// these steps explain and are never run.
// In the psp arrangement each primary section has its own layer count as m, weighted by its turns, and
// the secondary, whose field runs from +½ to −½ of the primary's ampere-turns, takes m = layS / 2.
std::vector<Step> lossSteps(const BuildRecipe& recipe, Arrangement arrangement) {
    // The names the steps read and write must match those that settleLosses and build() fill in,
    // for build() pairs these formulas with texts that the estimate has already written. A change
    // of formula in the estimate has to be repeated here, or the explanation and its result drift
    // apart.
    const bool split = arrangement == Arrangement::psp;
    std::vector<Step> s;
    s.push_back(step("fHz", {recipe.frequency}, []<class X>(X f) { return f * 1000; }));
    // Gs to T.
    s.push_back(step("Bpk", {recipe.fluxDensity}, []<class X>(X B) { return B / 10000; }));
    s.push_back(recipe.fluxSwing);
    namespace loss = losses::formulas;
    // Here Ia is the cosine integral of the core-loss fit, not a current; the auxiliary winding's
    // current is Iarms in the sheet, though LossPoint calls that one Ia.
    s.push_back(step("Ia", {"alpha"}, loss::cosinePowerIntegral));
    s.push_back(step("ki", {"k", "alpha", "beta", "Ia"}, loss::igseCoefficient));
    s.push_back(step("kT", {"ct2", "ct1", "ct0", "Tl"}, loss::temperatureFactor));
    s.push_back(step("Pv", {"ki", "dB", "beta", "fHz", "alpha", "D", "Ds", "kT"},
                     []<class X>(X ki, X dB, X beta, X f, X alpha, X D, X Ds, X kT) {
                         return loss::coreLossDensity(ki, dB, beta, f, alpha, loss::rampShare(D, alpha),
                                                      loss::rampShare(Ds, alpha), kT);
                     }));
    // mm³ to m³.
    s.push_back(step("Pcore", {"Pv", "Ve"}, []<class X>(X Pv, X Ve) { return Pv * (Ve * 0.000000001); }));
    s.push_back(step("rhoT", {"Tl"}, loss::copperResistivity));
    for (const WindingNames& w : windingNames) {
        s.push_back(step(w.resistance, {"rhoT", w.turns, "MLT", w.strands, w.bare}, loss::dcResistance));
        s.push_back(step(w.porosity, {w.perLayer, w.strands, w.bare, "Bu"}, loss::porosity));
        s.push_back(
            step(w.penetration, {w.bare, "rhoT", "fHz", w.porosity}, []<class X>(X d, X rho, X f, X eta) {
                return loss::penetrationRatio(d, loss::skinDepth(rho, f), eta);
            }));
        // The factor of the whole primary is the turns-weighted mean of its sections. With 21
        // turns at 1.4 and 20 at 1.2 it is (29.4 + 24) / 41 = 1.30. The sections share one wire
        // and therefore one penetration ratio.
        if (split && &w == &windingNames[0]) {
            s.push_back(step("Fr1P1", {w.penetration, "layP1"}, loss::dowellFactor));
            s.push_back(step("Fr1P2", {w.penetration, "layP2"}, loss::dowellFactor));
            s.push_back(step(w.dowell, {"zNp1", "Fr1P1", "zNp2", "Fr1P2", "zNp"},
                             []<class X>(X N1, X F1, X N2, X F2, X N) { return (N1 * F1 + N2 * F2) / N; }));
        } else if (split && &w == &windingNames[1]) {
            // Between two primary sections the field crosses zero in the middle of the secondary,
            // so half its layers count: 4 layers give mS = 2, and 3 give 1.5, which is not
            // rounded. windingGeometry halves the same number, and the two must agree.
            s.push_back(step("mS", {"layS"}, []<class X>(X layers) { return layers / 2; }));
            s.push_back(step(w.dowell, {w.penetration, "mS"}, loss::dowellFactor));
        } else {
            s.push_back(step(w.dowell, {w.penetration, w.layers}, loss::dowellFactor));
        }
        // The mean current sees the DC resistance alone; the AC part comes in as the sum of Ih² ×
        // Fr(h), already weighted. 0.5 Ω, a mean of 0.2 A and a sum of 0.12 A² give 0.5 × 0.16 =
        // 0.08 W.
        s.push_back(step(w.loss, {w.resistance, w.mean, w.harmonics},
                         []<class X>(X Rdc, X Im, X sum) { return Rdc * (Im * Im + sum); }));
    }
    s.push_back(step("Rth", {"Ve"}, loss::thermalResistance));
    s.push_back(step("Ploss", {"Pcore", "PwP", "PwS", "PwA"},
                     []<class X>(X core, X P, X S, X A) { return core + P + S + A; }));
    s.push_back(step("Ths", {"Ta", "Ploss", "Rth"}, loss::hotSpot));
    s.push_back(step("dT", {"Ths", "Ta"}, []<class X>(X Ths, X Ta) { return Ths - Ta; }));
    s.push_back(step("Pshare", {"Ploss", "Vo", recipe.outputCurrent},
                     []<class X>(X P, X Vo, X Io) { return 100 * P / (Vo * Io); }));
    return s;
}

// What the loss estimate reads of one operating point.
struct LossPoint {
    // In Hz, where the sheet keeps the recipe's frequency in kHz; a caller must convert. The order
    // of the members matters too, because buildOperatingPoints fills the struct by position.
    double fHz = 0;
    double D = 0;
    double Ds = 0;
    double Ipk = 0;
    double Iv = 0;
    double Isp = 0;
    double Isv = 0;
    double Ia = 0;
    double peakFlux = 0; // T
    double deltaB = 0;   // T
};

// An empty materials span in the settings means the program's own catalogue. The result is null
// when the name is not found, and callers then leave the losses out. BuildLosses keeps the
// pointer, so materials given in the settings must outlive the sheet built with them.
const losses::Material* buildMaterial(const BuildSettings& settings, const CoreShape& core) {
    return findMaterial(settings.materials.empty()
                            ? std::span<const losses::Material>(programBuildCatalogues().materials)
                            : settings.materials,
                        materialName(settings, core));
}

// The windings as the loss estimate reads them, from the sheet's quantities.
std::array<losses::WindingGeometry, 3> windingGeometry(const CoreShape& core,
                                                       const std::function<double(std::string_view)>& read,
                                                       Arrangement arrangement) {
    std::array<losses::WindingGeometry, 3> geometry;
    for (std::size_t k = 0; k < 3; ++k) {
        const WindingNames& n = windingNames[k];
        // Filled by position: turns, mean turn, strands, bare diameter, turns per layer, layers,
        // usable breadth, then the sections, which stay empty unless the primary is split.
        geometry[k] = {read(n.turns),    core.meanTurn,  read(n.strands), read(n.bare),
                       read(n.perLayer), read(n.layers), read("Bu"),      {}};
    }
    // In psp the primary keeps layP as its total and gets its two sections beside it, while the
    // secondary's layer count is halved in place. From here on geometry[1].layers is the m of
    // Dowell's factor, not a number of layers to wind.
    if (arrangement == Arrangement::psp) {
        for (const SectionNames& p : primarySections)
            geometry[0].sections.push_back({read(p.turns), read(p.layers)});
        geometry[1].layers = read("layS") / 2;
    }
    return geometry;
}

// The losses of one operating point and the hot spot they settle at.
BuildLosses settleAt(const losses::Material& m, const CoreShape& core, const BuildSettings& settings,
                     const LossPoint& p, const std::array<losses::WindingGeometry, 3>& geometry,
                     double outputPower, std::array<losses::Harmonics, 3>& currents, double& lossCelsius) {
    BuildLosses l;
    l.ambient = settings.ambient;
    l.material = &m;
    l.peakFlux = p.peakFlux;
    l.deltaB = p.deltaB;
    const double veM3 = core.Ve * 1e-9;
    // The waveforms do not depend on the temperature, so their harmonics are worked out once,
    // outside the loop. The order primary, secondary, auxiliary is that of geometry, since both
    // are read with the same k.
    currents = {
        losses::fourierSeries(losses::primaryCurrent(p.D, p.Ipk, p.Iv), losses::harmonicCount),
        losses::fourierSeries(losses::secondaryCurrent(p.D, p.Ds, p.Isp, p.Isv), losses::harmonicCount),
        losses::fourierSeries(losses::steadyCurrent(p.Ia), losses::harmonicCount),
    };
    l.rth = losses::thermalResistance(core.Ve);
    // Losses heat the core and the heat changes the losses: the lambda gives the losses at a trial
    // temperature, and settleTemperature repeats it until the hot spot settles or runs away. What
    // the lambda captures must stay fixed between rounds.
    const losses::ThermalResult t = losses::settleTemperature(settings.ambient, l.rth, [&](double celsius) {
        losses::LossAt at;
        at.core = losses::coreLossDensity(m, l.deltaB, p.fHz, p.D, p.Ds, celsius) * veM3;
        // A winding without turns still gets an entry of 0.0; skipping it would shift the later
        // windings to the wrong index.
        for (std::size_t k = 0; k < 3; ++k)
            at.windings.push_back(
                geometry[k].turns > 0 ? losses::windingLoss(geometry[k], currents[k], p.fHz, celsius) : 0.0);
        return at;
    });
    l.core = t.coreLoss;
    for (std::size_t k = 0; k < 3 && k < t.windingLoss.size(); ++k)
        l.windings[k] = t.windingLoss[k];
    l.total = t.totalLoss;
    l.rise = t.rise;
    l.hotSpot = t.hotSpot;
    l.rounds = t.rounds;
    l.runaway = t.runaway;
    l.outputPower = outputPower;
    l.share = l.outputPower > 0 ? 100 * l.total / l.outputPower : 0;
    // The temperature at which the last losses were computed, not the hot spot they lead to: the
    // explanation must use it, or its formulas would not reproduce the numbers.
    lossCelsius = t.lossCelsius;
    return l;
}

// The losses and the settled hot spot of a built transformer, from the sheet's quantities.
// `shown` gets the numbers the explanation of the last round shows beside the sheet's own.
BuildLosses settleLosses(const BuildRecipe& recipe, bool valleys, const CoreShape& core,
                         const BuildSettings& settings, const std::function<double(std::string_view)>& read,
                         std::vector<std::pair<std::string_view, double>>& shown) {
    const losses::Material* material = buildMaterial(settings, core);
    // Without a material the result carries the ambient and a null material, and the list of shown
    // numbers is left untouched; build() tests the pointer before it writes a loss to the sheet.
    if (!material) {
        BuildLosses none;
        none.ambient = settings.ambient;
        return none;
    }
    const losses::Material& m = *material;
    LossPoint p;
    p.fHz = read(recipe.frequency) * 1000;
    p.D = read("D");
    p.Ds = read("Ds");
    p.Ipk = read("Ipk");
    p.Iv = valleys ? read("Iv") : 0.0;
    p.Isp = read("Isp");
    p.Isv = valleys ? read("Isv") : 0.0;
    p.Ia = read("Iarms");
    // Gs to T. A converter without a valley current runs discontinuous: the flux swings from zero
    // to its peak.
    p.peakFlux = read(recipe.fluxDensity) / 10000;
    // Flux follows the current, so the swing is the share of the peak that the current ramps
    // through: 0.3 T at a peak of 1 A and a valley of 0.4 A swings by 0.18 T. With no valley
    // field, or no peak current to divide by, the swing is the whole peak.
    p.deltaB = !valleys || !(p.Ipk > 0) ? p.peakFlux : p.peakFlux * (p.Ipk - p.Iv) / p.Ipk;
    const std::array<losses::WindingGeometry, 3> geometry = windingGeometry(core, read, settings.arrangement);
    std::array<losses::Harmonics, 3> currents;
    double T = 0;
    const BuildLosses l =
        settleAt(m, core, settings, p, geometry, read("Vo") * read(recipe.outputCurrent), currents, T);
    const double fHz = p.fHz;
    const double D = p.D;
    const double Ds = p.Ds;

    // The factors behind the losses, worked out at T, the temperature of the last round, from the
    // same geometry and currents. The names must match quantities declared in makeBuildPlan; the
    // order is free, as build() writes them by name.
    shown = {{"k", m.k},
             {"alpha", m.alpha},
             {"beta", m.beta},
             {"ct2", m.ct2},
             {"ct1", m.ct1},
             {"ct0", m.ct0},
             {"Tl", T},
             {"Ia", losses::cosinePowerIntegral(m.alpha)},
             {"ki", losses::igseCoefficient(m)},
             {"kT", losses::temperatureFactor(m, T)},
             {"Pv", losses::coreLossDensity(m, l.deltaB, fHz, D, Ds, T)},
             {"rhoT", losses::copperResistivity(T)}};
    for (std::size_t k = 0; k < 3; ++k) {
        const WindingNames& n = windingNames[k];
        const losses::WindingGeometry& g = geometry[k];
        const double penetration = losses::penetrationRatio(g, fHz, T);
        shown.insert(shown.end(), {{n.mean, currents[k].mean},
                                   {n.harmonics, losses::harmonicSum(g, currents[k], fHz, T)},
                                   {n.resistance, losses::dcResistance(g, T)},
                                   {n.porosity, losses::porosity(g)},
                                   {n.penetration, penetration},
                                   {n.dowell, losses::resistanceFactor(g, penetration)}});
        // The section factors exist in psp alone; in ps the sections are empty and indexing them
        // would be out of bounds.
        if (k == 0 && !g.sections.empty())
            shown.insert(shown.end(), {{"Fr1P1", losses::dowellFactor(penetration, g.sections[0].layers)},
                                       {"Fr1P2", losses::dowellFactor(penetration, g.sections[1].layers)}});
    }
    if (settings.arrangement == Arrangement::psp)
        shown.emplace_back("mS", geometry[1].layers);
    return l;
}

// The input range: the power through the transformer and the bus at the lowest and highest
// mains (chain 3), each operating point and the reluctances of the gap (chain 4), and the
// fringing of the gap the core needs (chain 5, once the gap is solved).
void addOperatingPoints(PageSpec& s, const BuildRecipe& recipe, std::deque<std::string>& names) {
    // This function appends three chains in a row, which buildOperatingPoints runs as chains 3, 4
    // and 5. The split has a reason: chain 3 ends at the squared valley voltage, whose sign is
    // tested before chain 4 takes its root, and the gap length is solved between chain 4 and chain
    // 5.
    const auto in = FieldKind::input;
    s.fields.push_back(quantity("Ae", "mm²", "effective cross-section of the core", in));
    s.fields.push_back(quantity("AL", "nH", "inductance factor of the ungapped core", in));
    s.fields.push_back(quantity("lg", "mm", "air gap the core needs, from Rg and the fringing field", in));
    // clang-format off
    const FieldSpec sheetQuantities[] = {
        quantity("Po", "W", "output power"),
        quantity("eta", "", "efficiency as a fraction"),
        quantity("Pin", "W", "input power"),
        quantity("Pt", "W", "power through the transformer: the output and the share Z of the losses"),
        quantity("Vr", "V", "reflected voltage of the chosen turns"),
        quantity("Lph", "H", "primary inductance chosen"),
        quantity("VMINsq", "V²", "square of the bus valley at the lowest mains"),
        quantity("VMIN", "V", "bus valley at the lowest mains: the low-line point"),
        quantity("VMAX", "V", "bus at the highest mains, the mains peak: the high-line point"),
        quantity("Rreq", "1/H", "reluctance the inductance needs with the primary turns"),
        quantity("Rc", "1/H", "reluctance of the ungapped core, 1 / AL"),
        quantity("Rg", "1/H", "reluctance the gap must add"),
        quantity("F", "", "McLyman's fringing factor of the gap lg"),
        quantity("Rgap", "1/H", "reluctance of the gap lg with its fringing field"),
    };
    // clang-format on
    for (const FieldSpec& f : sheetQuantities)
        s.fields.push_back(f);
    const std::string_view vo = recipe.outputVoltage;
    const std::string_view io = recipe.loadCurrent;
    // Efficiency comes in per cent, zLp in mH. For 12 W at 80 % and Z = 0.5 the input power is 15
    // W, and the transformer carries 12 × (0.5 × 0.2 + 0.8) / 0.8 = 13.5 W: the output and half of
    // the 3 W lost. Z = 0 gives the output power alone, Z = 1 the whole input.
    s.chains.push_back(Chain{
        buildWord,
        {
            step("Po", {vo, io}, []<class X>(X Vo, X Io) { return Vo * Io; }),
            step("eta", {recipe.efficiency}, []<class X>(X ef) { return ef / 100; }),
            step("Pin", {"Po", "eta"}, []<class X>(X Po, X eta) { return Po / eta; }),
            step("Pt", {"Po", "Z", "eta"},
                 []<class X>(X Po, X Z, X eta) { return Po * (Z * (1 - eta) + eta) / eta; }),
            step("Vr", {"Nps", vo, recipe.diodeDrop}, []<class X>(X n, X Vo, X Vf) { return n * (Vo + Vf); }),
            step("Lph", {"zLp"}, []<class X>(X zLp) { return zLp / 1000; }),
            // The capacitor gives the input energy of the half cycle but the conduction time: Cin in
            // µF, tC in ms.
            step("VMINsq", {recipe.lowestMains, "Pin", "fL", "tC", "Cin"},
                 []<class X>(X Vac, X Pin, X fL, X tC, X Cin) {
                     // Energy balance of the capacitor from the mains peak down to the valley.
                     // With 85 V, 15 W, 50 Hz, 3 ms and 36 µF: 14450 − 2 × 15 × (0.01 − 0.003) /
                     // 0.000036 = 8617 V², a valley of 92.8 V. Too small a capacitor makes the
                     // result negative.
                     return 2 * Vac * Vac - 2 * Pin * (1 / (2 * fL) - tC / 1000) / (Cin / 1000000);
                 }),
        }});
    std::vector<Step> points = {
        step("VMIN", {"VMINsq"}, []<class X>(X VMINsq) { return sqrt(VMINsq); }),
        step("VMAX", {recipe.highestMains}, []<class X>(X Vac) { return sqrt(X(2)) * Vac; }),
    };
    const char* busOf[2] = {"VMIN", "VMAX"};
    // The same fields, checks and steps twice, once for the lowest mains and once for the highest;
    // the suffix keeps the names apart. The steps of both points go into one chain, so they
    // succeed or fail together.
    for (std::size_t k = 0; k < 2; ++k) {
        const PointNamer at(pointSuffixes[k], names);
        // Kept in the plan's deque because views of the text are handed on. A deque does not move
        // its elements when it grows at the end; a vector could leave the views dangling.
        const std::string_view where = names.emplace_back(" at the " + std::string(pointNames[k]) + " point");
        const auto add = [&](std::string_view base, std::string_view unit, std::string_view meaning) {
            s.fields.push_back(
                quantity(at(base), unit, names.emplace_back(std::string(meaning) + std::string(where))));
        };
        // clang-format off
        add("V", "V", "bus voltage");
        add("fHz", "Hz", "switching frequency");
        for (const BuildRecipe::Quantity& q : recipe.pointQuantities)
            add(q.name, q.unit, q.meaning);
        add("ccm", "", "1 in continuous mode, 0 in discontinuous mode");
        add("Ipk", "A", "peak primary current");
        add("Iv", "A", "valley of the primary current");
        add("D", "", "on-time fraction of the period");
        add("Ds", "", "conduction fraction of the secondary");
        add("Iprms", "A", "RMS current of the primary");
        add("Isp", "A", "peak secondary current");
        add("Isv", "A", "valley of the secondary current");
        add("Isrms", "A", "RMS current of the secondary");
        add("Icrms", "A", "RMS ripple current of the output capacitor");
        add("Bpk", "T", "peak flux density");
        add("dB", "T", "peak-to-peak swing of the flux density");
        add("Ploss", "W", "total loss of the transformer");
        add("dT", "K", "temperature rise of the hot spot above the ambient");
        add("Ths", "°C", "hot-spot temperature");
        add("rounds", "", "rounds of the temperature loop");
        add("runaway", "", "1 when the temperature runs away, else 0");
        // clang-format on
        // The temperature checks of the build, at this point.
        const std::string point(pointNames[k]);
        const std::string place = "at " + point + ", ";
        const auto name = [&](std::string_view base) { return "{" + std::string(at(base)) + "}"; };
        const auto id = [&](std::string_view check) -> std::string_view {
            return names.emplace_back((k == 0 ? "low-line-" : "high-line-") + std::string(check));
        };
        s.checks.push_back(check(
            id("loss-rise"), CheckLevel::warning, {at("dT"), "dTmax"}, {},
            []<class X>(X dT, X limit) { return dT > limit; },
            place + "the losses of " + name("Ploss") + " W raise the hot spot " + name("dT") +
                " K above the ambient, more than {dTmax} K",
            "a larger core, a material with lower losses (--material), or fewer turns by a higher flux limit",
            "design practice: a rise of 40 K keeps a transformer of an off-line adapter within its "
            "insulation "
            "class at the usual ambient temperatures"));
        s.checks.push_back(check(
            id("hot-spot"), CheckLevel::error, {at("Ths"), "Thsmax"}, {},
            []<class X>(X Ths, X limit) { return Ths > limit; },
            place + "the hot spot reaches " + name("Ths") +
                " °C, above the {Thsmax} °C of class B insulation",
            "a larger core, a material with lower losses (--material), or a lower flux swing",
            "IEC 60085: class B insulation (130 °C), the class of common bobbins, tapes and enamels"));
        s.checks.push_back(check(
            id("thermal-runaway"), CheckLevel::error, {at("runaway")}, {},
            []<class X>(X runaway) { return runaway > 0; },
            place + "thermal runaway: the hot spot keeps rising (" + name("Ths") + " °C after " +
                name("rounds") + " rounds) as the losses grow with the temperature",
            "a larger core, a lower flux swing, or a material whose losses fall as it warms",
            "the losses are recomputed at the hot spot until it moves by less than 0.01 K in 100 rounds; " +
                std::string(runawayBasis)));
        points.push_back(step(at("V"), {busOf[k]}, []<class X>(X V) { return V; }));
        // The recipe supplies the steps that lead from the bus to the frequency, the on-time and
        // the peak current. They must provide D, Ds, Ipk and Iv at this point, since the steps
        // below read them.
        for (Step& step : recipe.pointSteps(at))
            points.push_back(std::move(step));
        // RMS of a ramp from Iv to Ipk that lasts the fraction D of the period: D 0.4, peak 1 A
        // and valley 0.4 A give sqrt(0.4 × 1.56 / 3) = 0.456 A. A valley of zero leaves a
        // triangle, Ipk × sqrt(D / 3).
        points.push_back(step(at("Iprms"), {at("D"), at("Ipk"), at("Iv")}, []<class X>(X D, X Ipk, X Iv) {
            return sqrt(D * (Ipk * Ipk + Ipk * Iv + Iv * Iv) / 3);
        }));
        points.push_back(step(at("Isp"), {"Nps", at("Ipk")}, []<class X>(X n, X Ipk) { return n * Ipk; }));
        points.push_back(step(at("Isv"), {"Nps", at("Iv")}, []<class X>(X n, X Iv) { return n * Iv; }));
        points.push_back(step(at("Isrms"), {at("Ds"), at("Isp"), at("Isv")}, []<class X>(X Ds, X Isp, X Isv) {
            return sqrt(Ds * (Isp * Isp + Isp * Isv + Isv * Isv) / 3);
        }));
        // The capacitor takes the secondary's current less its DC part: 2 A RMS with 1 A of load
        // leaves sqrt(3) = 1.73 A. The max keeps a negative difference from getting under the
        // root.
        points.push_back(step(at("Icrms"), {at("Isrms"), io},
                              []<class X>(X Isrms, X Io) { return sqrt(max(0, Isrms * Isrms - Io * Io)); }));
        // Ae in mm².
        points.push_back(
            step(at("Bpk"), {"Lph", at("Ipk"), "zNp", "Ae"},
                 []<class X>(X Lp, X Ipk, X Np, X Ae) { return Lp * Ipk / (Np * (Ae / 1000000)); }));
        // The swing belongs to the ripple of the current: 0.5 mH, 1 A less 0.4 A, 40 turns and 40
        // mm² give 0.1875 T. With a zero valley it equals Bpk.
        points.push_back(step(
            at("dB"), {"Lph", at("Ipk"), at("Iv"), "zNp", "Ae"},
            []<class X>(X Lp, X Ipk, X Iv, X Np, X Ae) { return Lp * (Ipk - Iv) / (Np * (Ae / 1000000)); }));
        // For recipes that must stay discontinuous, the on-time and the demagnetisation have to
        // fit within one period: 0.45 + 0.5 passes, 0.5 + 0.55 = 1.05 fires.
        if (recipe.needsDiscontinuous) {
            const std::string point(pointNames[k]);
            s.checks.push_back(check(
                k == 0 ? "low-line-continuous" : "high-line-continuous", CheckLevel::error,
                {at("D"), at("Ds")}, {}, []<class X>(X D, X Ds) { return D + Ds > 1; },
                "at " + point + " (bus {" + std::string(at("V")) + "} V) D + Ds is {" + std::string(at("D")) +
                    "} + {" + std::string(at("Ds")) +
                    "}, above 1: the converter runs in continuous mode, which primary-side regulation "
                    "cannot regulate",
                "shorten the on-time and the demagnetisation: a lower peak current (a larger zRs) or a "
                "lower inductance zLp; a higher reflected voltage (more primary turns for the secondary's) "
                "shortens the demagnetisation",
                "the power through the transformer at the point's bus, passed at the peak current the "
                "controller holds: the frequency follows from the energy per period, and the on-time and "
                "the demagnetisation from the volt-seconds of the primary and the secondary"));
        }
    }
    // The gap: the needed reluctance less the core's (AL in nH).
    points.push_back(step("Rreq", {"zNp", "Lph"}, []<class X>(X Np, X Lp) { return Np * Np / Lp; }));
    // AL is the inductance of one turn, so 1 / AL is the core's reluctance: 2000 nH gives 5e5 1/H.
    // 40 turns and 0.5 mH need 1600 / 0.0005 = 3.2e6 1/H, and the gap must add the 2.7e6 1/H
    // between them.
    points.push_back(step("Rc", {"AL"}, []<class X>(X AL) { return 1 / (AL / 1000000000); }));
    points.push_back(step("Rg", {"Rreq", "Rc"}, []<class X>(X Rreq, X Rc) { return Rreq - Rc; }));
    s.chains.push_back(Chain{buildWord, std::move(points)});
    // lg and the breadth G in mm, Ae in mm².
    s.chains.push_back(
        Chain{buildWord,
              {
                  step("F", {"lg", "Ae", "breadth"},
                       []<class X>(X lg, X Ae, X G) { return 1 + lg / sqrt(Ae) * log(2 * G / lg); }),
                  step("Rgap", {"lg", "Ae", "F"},
                       []<class X>(X lg, X Ae, X F) { return lg / 1000 / (mu0 * (Ae / 1000000) * F); }),
              }});
    // With Rg at or below zero gapFor returns 0, so lg is not set and chain 5 does not run; this
    // error tells the reader why there is no gap.
    s.checks.push_back(check(
        "gap-core", CheckLevel::error, {"Rg"}, {}, []<class X>(X Rg) { return Rg <= 0; },
        "the core alone (AL {AL} nH) gives less than zLp with zNp = {zNp} turns: its reluctance {Rc} 1/H "
        "is above the {Rreq} 1/H the inductance needs, and a gap only adds to it",
        "more primary turns, or a core of higher AL", "L = N² / R: an air gap only adds reluctance"));
    s.checks.push_back(check(
        "gap-small", CheckLevel::warning, {"lg"}, {}, []<class X>(X lg) { return lg > 0 && lg < 0.05; },
        "the core needs an air gap of only {lg} mm: the design is nearly ungapped",
        "fewer primary turns with a lower inductance factor, a larger core, or a core ordered gapped to its "
        "AL",
        "a ground gap below 0.05 mm cannot be held to tolerance, and the inductance then follows the "
        "ferrite's permeability, which varies widely with temperature and from core to core"));
    s.checks.push_back(check(
        "gap-page", CheckLevel::note, {"lg", recipe.gap}, {},
        []<class X>(X lg, X zLg) { return lg > 0 && (lg > 1.2 * zLg || lg < 0.8 * zLg); },
        "the core needs an air gap of {lg} mm with its own reluctance and the fringing field, where the "
        "page's " +
            std::string(recipe.gap) + " is {" + std::string(recipe.gap) + "} mm: grind {lg} mm",
        "order or grind the gap lg, not the page's",
        "McLyman's fringing factor F = 1 + (lg / √Ae) × ln(2G / lg), "
        "G the bobbin's winding breadth; the page's gap takes neither the core's reluctance nor the "
        "fringing"));
}

// The windings in sections (psp), the leakage inductance of either arrangement and the RCD clamp
// that holds its spike: the quantities, and the chains of the plan's ArrangementChains.
void addLeakageQuantities(PageSpec& s) {
    const auto in = FieldKind::input;
    // clang-format off
    const FieldSpec quantities[] = {
        quantity("zNp1", "", "turns of the primary's inner section (psp)"),
        quantity("zNp2", "", "turns of the primary's outer section (psp)"),
        quantity("layP1", "", "layers of the primary's inner section (psp)"),
        quantity("hP1", "mm", "build height of the primary's inner section (psp)"),
        quantity("layP2", "", "layers of the primary's outer section (psp)"),
        quantity("hP2", "mm", "build height of the primary's outer section (psp)"),
        quantity("Fr1P1", "", "Dowell's factor of the primary's inner section at harmonic 1 (psp)", in),
        quantity("Fr1P2", "", "Dowell's factor of the primary's outer section at harmonic 1 (psp)", in),
        quantity("mS", "", "layer count m of the secondary in Dowell's factor between the primary's sections (psp)", in),
        quantity("Llk", "µH", "leakage inductance referred to the primary, a one-dimensional estimate"),
        quantity("LlkShare", "%", "leakage inductance as a share of the primary inductance"),
        quantity("Ipkc", "A", "peak primary current at the operating point of the largest Ipk² × f", in),
        quantity("fc", "Hz", "switching frequency at the operating point of the largest Ipk² × f", in),
        quantity("Vclamp", "V", "clamp voltage of the RCD clamp"),
        quantity("Pclamp", "W", "power the clamp burns"),
        quantity("Rclamp", "Ω", "clamp resistor"),
        quantity("Cclamp", "nF", "clamp capacitor, for a ripple of 10 % of the clamp voltage"),
        quantity("Vdspk", "V", "drain's peak: the highest bus and the clamp voltage"),
    };
    // clang-format on
    for (const FieldSpec& f : quantities)
        s.fields.push_back(f);
}

// The leakage inductance from the one-dimensional field of the windings (MLT, heights, tape and Bu
// in mm: the heights over the breadth need no factor, MLT ÷ 1000 to m, H × 1e6 to µH), and its
// share of zLp (mH).
Chain leakageChain(Arrangement arrangement) {
    Chain c{buildWord, {}};
    if (arrangement == Arrangement::psp)
        c.steps.push_back(step("Llk", {"zNp", "MLT", "hP1", "hS", "hP2", "tape", "Bu"},
                               []<class X>(X Np, X MLT, X hP1, X hS, X hP2, X a, X bw) {
                                   // The windings count a quarter of what they do in ps, 1/12 for
                                   // 1/3, and the tape half. 40 turns, MLT 40 mm, sections of 0.5
                                   // mm, a secondary of 0.6 mm, tape of 0.075 mm and 10 mm of
                                   // breadth give 1.37 µH, against 4.89 µH for the same heights in
                                   // ps.
                                   return mu0 * Np * Np * MLT * ((hP1 + hS + hP2) / 12 + a / 2) / bw * 1000;
                               }));
    else
        c.steps.push_back(step("Llk", {"zNp", "MLT", "hP", "tape", "hS", "Bu"},
                               []<class X>(X Np, X MLT, X hP, X a, X hS, X bw) {
                                   // The tape between the windings counts in full because it lies
                                   // in the full field, a winding by a third because the field
                                   // rises linearly through it. 40 turns, MLT 40 mm, hP 1 mm, hS
                                   // 0.6 mm, tape 0.075 mm and Bu 10 mm give 0.6083 / 10 for the
                                   // heights over the breadth, and so 4.89 µH.
                                   return mu0 * Np * Np * MLT * (hP / 3 + a + hS / 3) / bw * 1000;
                               }));
    c.steps.push_back(
        step("LlkShare", {"Llk", "zLp"}, []<class X>(X Llk, X zLp) { return 100 * Llk / (zLp * 1000); }));
    return c;
}

// The RCD clamp at the operating point of the largest Ipk² × f, the one whose clamp burns the most
// (Llk in µH, Cclamp in nF; the capacitor holds the ripple to 10 % of Vclamp).
Chain clampChain() {
    // The steps build on each other: kc 1.5 and Vr 100 V give Vclamp 150 V; at 0.75 W the resistor
    // is 150² / 0.75 = 30000 Ω, and at 100 kHz the capacitor is 1 / (0.1 × 30000 × 100000) = 3.3
    // nF. Vdspk uses VMAX even where the clamp's power is taken at the low-line point.
    return Chain{buildWord,
                 {
                     step("Vclamp", {"kc", "Vr"}, []<class X>(X kc, X Vr) { return kc * Vr; }),
                     step("Pclamp", {"Llk", "Ipkc", "fc", "Vclamp", "Vr"},
                          []<class X>(X Llk, X Ipk, X f, X Vc, X Vr) {
                              // The leakage energy per period times the frequency, raised by Vc /
                              // (Vc − Vr) for the magnetising energy that goes into the clamp
                              // along with it. 5 µH at 1 A and 100 kHz is 0.25 W, and kc = 1.5
                              // makes the factor 3, so 0.75 W. Vc must stay above Vr, which is why
                              // kc has to be above 1.
                              return Llk / 1000000 * Ipk * Ipk * f / 2 * Vc / (Vc - Vr);
                          }),
                     step("Rclamp", {"Vclamp", "Pclamp"}, []<class X>(X Vc, X P) { return Vc * Vc / P; }),
                     step("Cclamp", {"Rclamp", "fc"},
                          []<class X>(X R, X f) { return 1 / (0.1 * R * f) * 1000000000; }),
                     step("Vdspk", {"VMAX", "Vclamp"}, []<class X>(X VMAX, X Vc) { return VMAX + Vc; }),
                 }};
}

void addClampChecks(std::vector<CheckSpec>& c) {
    c.push_back(check(
        "drain-peak", CheckLevel::error, {"Vdspk"}, {"switchRating"},
        []<class X>(X Vdspk, X switchRating) { return Vdspk > switchRating; },
        "the drain's peak Vdspk, the highest bus {VMAX} V and the clamp's {Vclamp} V, is {Vdspk} V, above "
        "the switch's {switchRating} V rating",
        "a lower clamp ratio kc (--clamp-ratio), a lower reflected voltage Vor, or a switch of a higher "
        "rating (--switch-rating)",
        "the clamp holds the leakage spike at Vclamp above the bus: the drain sees the highest bus and the "
        "clamp voltage at every turn-off"));
    c.push_back(check(
        "drain-share", CheckLevel::warning, {"Vdspk"}, {"drainShare", "switchRating"},
        []<class X>(X Vdspk, X drainShare, X switchRating) {
            // The upper bound leaves a peak above the rating to drain-peak, so one condition gives
            // one message. At a rating of 650 V and a share of 90 % this warning covers peaks
            // above 585 V up to 650 V.
            return Vdspk > drainShare / 100 * switchRating && Vdspk <= switchRating;
        },
        "the drain's peak Vdspk is {Vdspk} V, above {drainShare} % of the switch's {switchRating} V rating",
        "a lower clamp ratio kc (--clamp-ratio), a lower reflected voltage Vor, or a switch of a higher "
        "rating (--switch-rating)",
        "engineering practice: the clamp voltage moves with the leakage, the load and the clamp's parts, "
        "and the drain rings a little above it; keep its peak at or below drainShare (90 %) of the rating"));
    c.push_back(check(
        "clamp-loss", CheckLevel::warning, {"Pclamp", "Po"}, {},
        []<class X>(X Pclamp, X Po) { return Pclamp > Po / 20; },
        "the clamp burns {Pclamp} W of the leakage energy, more than 5 % of the output power {Po} W",
        "interleave the primary around the secondary (--arrangement psp), a lower Vor that leaves room for "
        "a higher clamp ratio kc, or a build of lower leakage (a wider bobbin, fewer layers)",
        "design practice: the clamp of a well-wound flyback burns a few per cent of the output power; above "
        "5 % it is often the largest loss after the switch's"));
}

// The gap length in mm whose reluctance with its fringing field is rg (1/H), on a core of
// cross-section ae (mm²) and winding breadth g (mm): the root of lg / (μ0 Ae F(lg)) = rg, by
// bisection to 1e-9 relative (the reluctance grows with the length up to beyond g). Zero when none
// up to g reaches it.
double gapFor(double rg, double ae, double g) {
    // Reluctance of the gap with its fringing factor, in 1/H from lengths in mm. lg must be above
    // zero, since the logarithm divides by it; the search below tests midpoints and so keeps off
    // zero.
    const auto reluctance = [&](double lg) {
        const double f = 1 + lg / std::sqrt(ae) * std::log(2 * g / lg);
        return lg / 1000 / (mu0 * (ae / 1e6) * f);
    };
    // The negated tests turn away NaN as well as zero and negative input. The last one makes sure
    // the root is within reach: with reluctance(g) below rg the bisection would creep up to g and
    // return it as if it were a solution.
    if (!(rg > 0) || !(ae > 0) || !(g > 0) || reluctance(g) < rg)
        return 0;
    // low marks a length whose reluctance is too small, high one that suffices, and the root stays
    // between them. For 2.7e6 1/H, 40 mm² and a breadth of 10 mm it lands at about 0.152 mm;
    // without fringing 0.136 mm would do.
    double low = 0;
    double high = g;
    while (high - low > 1e-9 * high) {
        const double middle = (low + high) / 2;
        (reluctance(middle) < rg ? low : high) = middle;
    }
    return (low + high) / 2;
}

} // namespace

// Lays out the whole sheet of a page once: fields first, then chains and checks, then the ids and
// resolved chains. It holds no values; build() fills in a fresh set of texts per call. The order
// of the first chains is a contract with build(), which runs the currents as chain 0, the ps fit
// as 1, the ps losses as 2 and the operating points as 3 to 5.
BuildPlan makeBuildPlan(const PageSpec& page) {
    if (!page.buildRecipe)
        throw std::out_of_range("page " + std::string(page.key) + " has no build sheet");
    const BuildRecipe& recipe = page.buildRecipe();
    BuildPlan plan;
    // Plain pointers: the page and the recipe must outlive the plan, so buildRecipe() has to hand
    // out a reference to a lasting object.
    plan.page_ = &page;
    plan.recipe_ = &recipe;
    // Behind shared pointers, the characters of the key and the names stay at one address while
    // the plan is moved into the map of plans.
    plan.key_ = std::make_shared<const std::string>(std::string(page.key) + "-build");
    plan.names_ = std::make_shared<std::deque<std::string>>();
    PageSpec& s = plan.sheet_;
    s.key = *plan.key_;
    s.title = "Build";
    // The page's fields the sheet reads, copied from the page.
    for (std::string_view name : recipe.pageFields) {
        FieldSpec f = page.field(page.id(name));
        f.kind = FieldKind::input;
        s.fields.push_back(f);
    }
    // Marks where the page's fields end. build() copies page texts to the ids below this count, so
    // nothing may be inserted ahead of them.
    plan.pageFields_ = s.fields.size();
    const auto in = FieldKind::input;
    for (const BuildParameter& p : buildParameters())
        s.fields.push_back(quantity(p.name, p.unit, p.meaning, in));
    s.fields.push_back(quantity("Tw", "°C", "copper temperature of the skin depth", in));
    s.fields.push_back(quantity("breadth", "mm", "winding breadth of the bobbin", in));
    s.fields.push_back(quantity("height", "mm", "winding height of the bobbin", in));
    s.fields.push_back(quantity("MLT", "mm", "mean length of turn of the bobbin", in));
    // The wire sizes are inputs, because a wire is picked from a catalogue and not worked out by a
    // step; build() sets them between chain 0 and the fit.
    for (const WindingNames& w : windingNames) {
        s.fields.push_back(quantity(w.bare, "mm", "bare diameter of the wire chosen", in));
        s.fields.push_back(quantity(w.overall, "mm", "overall diameter of the wire chosen", in));
        s.fields.push_back(quantity(w.strands, "", "strands in parallel", in));
    }
    s.fields.push_back(quantity("Ve", "mm³", "effective volume of the core", in));
    s.fields.push_back(quantity("fmin", "Hz", "lowest frequency of the material's loss fit", in));
    s.fields.push_back(quantity("fmax", "Hz", "highest frequency of the material's loss fit", in));
    s.fields.push_back(quantity("Bsat", "T", "saturation flux density of the material at 100 °C", in));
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
    const FieldSpec results[] = {
        quantity("rho", "Ω·m", "resistivity of copper at Tw"),
        quantity("delta", "mm", "skin depth of copper at Tw and the switching frequency"),
        quantity("dnP", "mm", "bare diameter the primary needs at the current-density limit"),
        quantity("dnS", "mm", "bare diameter the secondary needs at the current-density limit"),
        quantity("dnA", "mm", "bare diameter the auxiliary winding needs at the current-density limit"),
        quantity("JP", "A/mm²", "current density of the primary"),
        quantity("JS", "A/mm²", "current density of the secondary"),
        quantity("JA", "A/mm²", "current density of the auxiliary winding"),
        quantity("Bu", "mm", "usable breadth between the margins"),
        quantity("tplP", "", "turns per layer of the primary"),
        quantity("layP", "", "layers of the primary"),
        quantity("hP", "mm", "build height of the primary"),
        quantity("wP", "mm", "breadth of the primary's widest layer"),
        quantity("tplS", "", "turns per layer of the secondary"),
        quantity("layS", "", "layers of the secondary"),
        quantity("hS", "mm", "build height of the secondary"),
        quantity("wS", "mm", "breadth of the secondary's widest layer"),
        quantity("tplA", "", "turns per layer of the auxiliary winding"),
        quantity("layA", "", "layers of the auxiliary winding"),
        quantity("hA", "mm", "build height of the auxiliary winding"),
        quantity("wA", "mm", "breadth of the auxiliary winding's widest layer"),
        quantity("tape", "mm", "thickness of one tape"),
        quantity("H", "mm", "build height of windings and tape"),
        quantity("Wused", "mm", "breadth used: widest layer and both margins"),
        quantity("fill", "", "copper fill factor of the bobbin's winding area"),
        quantity("fHz", "Hz", "switching frequency"),
        quantity("dB", "T", "peak-to-peak swing of the flux density"),
        quantity("Bpk", "T", "peak flux density"),
        quantity("Pcore", "W", "core loss at the hot spot"),
        quantity("PwP", "W", "winding loss of the primary at the hot spot"),
        quantity("PwS", "W", "winding loss of the secondary at the hot spot"),
        quantity("PwA", "W", "winding loss of the auxiliary winding at the hot spot"),
        quantity("Ploss", "W", "total loss of the transformer"),
        quantity("Rth", "K/W", "estimated thermal resistance of the wound core in still air"),
        quantity("dT", "K", "temperature rise of the hot spot above the ambient"),
        quantity("Ths", "°C", "hot-spot temperature"),
        quantity("rounds", "", "rounds of the temperature loop"),
        quantity("runaway", "", "1 when the temperature runs away, else 0"),
        quantity("Pshare", "%", "transformer loss as a share of the output power"),
    };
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
        quantity("ImP", "A", "mean current of the primary", in),
        quantity("SacP", "A²", "sum over harmonics 1 to 100 of the primary's Ih² × Fr(h)", in),
        quantity("RdcP", "Ω", "DC resistance of the primary at Tl"),
        quantity("etaP", "", "layer porosity of the primary"),
        quantity("dl1P", "", "penetration ratio Δ of the primary at the switching frequency (harmonic 1)"),
        quantity("Fr1P", "", "Dowell's AC-to-DC resistance factor of the primary at harmonic 1"),
        quantity("ImS", "A", "mean current of the secondary", in),
        quantity("SacS", "A²", "sum over harmonics 1 to 100 of the secondary's Ih² × Fr(h)", in),
        quantity("RdcS", "Ω", "DC resistance of the secondary at Tl"),
        quantity("etaS", "", "layer porosity of the secondary"),
        quantity("dl1S", "", "penetration ratio Δ of the secondary at the switching frequency (harmonic 1)"),
        quantity("Fr1S", "", "Dowell's AC-to-DC resistance factor of the secondary at harmonic 1"),
        quantity("ImA", "A", "mean current of the auxiliary winding", in),
        quantity("SacA", "A²", "sum over harmonics 1 to 100 of the auxiliary winding's Ih² × Fr(h)", in),
        quantity("RdcA", "Ω", "DC resistance of the auxiliary winding at Tl"),
        quantity("etaA", "", "layer porosity of the auxiliary winding"),
        quantity("dl1A", "", "penetration ratio Δ of the auxiliary winding at the switching frequency (harmonic 1)"),
        quantity("Fr1A", "", "Dowell's AC-to-DC resistance factor of the auxiliary winding at harmonic 1"),
    };
    // Added before the currents, of which the next loop takes those that a recipe step writes.
    // That filter is what lets s.find("Iv") in build() tell a recipe with a valley current from
    // one without.
    for (const FieldSpec& f : lossQuantities)
        s.fields.push_back(f);
    // clang-format on
    for (const FieldSpec& f : currents)
        if (std::ranges::any_of(recipe.currents, [&](const Step& step) { return step.result == f.name; }))
            s.fields.push_back(f);
    for (const FieldSpec& f : results)
        s.fields.push_back(f);
    // A copy, so the wire steps are not appended to the shared recipe.
    std::vector<Step> firstSteps = recipe.currents;
    addWireSteps(firstSteps, recipe.frequency);
    s.chains.push_back(Chain{buildWord, std::move(firstSteps)});
    s.chains.push_back(Chain{buildWord, fitSteps(Arrangement::ps)});
    s.chains.push_back(Chain{buildWord, lossSteps(recipe, Arrangement::ps)});
    s.checks = buildChecks(recipe);
    // Must stay here: the chains it adds have to be numbers 3 to 5. The chains that follow note
    // their own indices.
    if (recipe.pointSteps)
        addOperatingPoints(s, recipe, *plan.names_);
    addLeakageQuantities(s);
    BuildPlan::ArrangementChains& a = plan.arrangementChains_;
    // Taken before the push, so it is the index the chain is about to get: 3 without the operating
    // points and 6 with them.
    a.splitFit = s.chains.size();
    s.chains.push_back(Chain{buildWord, fitSteps(Arrangement::psp)});
    a.splitLosses = s.chains.size();
    s.chains.push_back(Chain{buildWord, lossSteps(recipe, Arrangement::psp)});
    a.leakage = s.chains.size();
    s.chains.push_back(leakageChain(Arrangement::ps));
    a.splitLeakage = s.chains.size();
    s.chains.push_back(leakageChain(Arrangement::psp));
    // The clamp reads VMAX and Vr, and its loss check Po, which the operating points supply;
    // without point steps a.clamp is not set and neither the chain nor its checks exist.
    if (recipe.pointSteps) {
        a.clamp = s.chains.size();
        s.chains.push_back(clampChain());
        addClampChecks(s.checks);
    }
    for (CheckSpec& c : s.checks) {
        for (std::string_view name : c.fields)
            c.fieldIds.push_back(s.id(name));
        for (std::string_view name : c.parameters)
            c.parameterIds.push_back(findCheckParameter(name).value());
    }
    for (const Chain& c : s.chains)
        plan.resolved_.emplace_back(s, c);
    return plan;
}

// The name in the settings wins; an empty one falls back to the core's. The view points into one
// of the two arguments and must not outlive it.
std::string_view materialName(const BuildSettings& settings, const CoreShape& core) {
    return settings.material.empty() ? std::string_view(core.material) : std::string_view(settings.material);
}

const BuildPlan& BuildPlan::of(const PageSpec& page) {
    // Made once a page, on first use; the plans live as long as the program.
    static std::mutex guard;
    // Keyed by the page's address, so a page must stay where it is, and two copies of a page get
    // two plans. A std::map does not move its elements, which keeps returned references valid
    // while plans for other pages are added.
    static std::map<const PageSpec*, BuildPlan> plans;
    // Held while a plan is made, so two threads asking at once do not make it twice; makeBuildPlan
    // must not call of(), which would lock the same mutex again.
    const std::scoped_lock lock(guard);
    if (const auto found = plans.find(&page); found != plans.end())
        return found->second;
    return plans.emplace(&page, makeBuildPlan(page)).first->second;
}

namespace {

// The input range on a built transformer: both operating points, their losses on the windings as
// built, the worst of them and the gap the core needs.
template <class Run, class Read, class Set, class Show>
void buildOperatingPoints(BuildSheet& out, const BuildRecipe& recipe, const PageSpec& sheet,
                          const std::vector<ResolvedChain>& chains, const CoreShape& core,
                          const BuildSettings& settings, bool layered, const FieldTexts& texts,
                          std::vector<bool>& written, Run& run, Read& read, Set& set, Show& show) {
    const double outputPower = read(recipe.outputVoltage) * read(recipe.loadCurrent);
    set("Ae", core.Ae);
    set("AL", core.AL);
    // Zero means 3 µF per watt: 12 W takes 36 µF. The text is written over, so the sheet and the
    // failure message below show the value used and not the 0.
    if (!(settings.bulkCapacitance > 0))
        set("Cin", 3 * outputPower);
    if (!run(chains[3]))
        return;
    // The negated test also catches a text that does not read as a number, which read() gives as
    // 0. Chain 4 opens with the root of this value, so the return must come first.
    if (!(read("VMINsq") > 0)) {
        out.stop =
            Stop{buildWord, "VMIN", StopReason::otherFailure,
                 "the bulk capacitance Cin of " + texts.text(sheet.id("Cin")) +
                     " µF cannot carry the input power through the mains' half cycle: the bus falls to "
                     "zero before the bridge conducts again; give a larger --bulk-capacitance"};
        return;
    }
    if (!run(chains[4]))
        return;
    CoreGap gap;
    gap.AL = core.AL;
    gap.page = read(recipe.gap);
    // lg stands inside the logarithm of the fringing factor as well as outside it, so no plain
    // formula step yields it; hence a numeric search between two chains.
    gap.length = gapFor(read("Rg"), core.Ae, core.breadth);
    gap.found = gap.length > 0;
    // Chain 5 divides by lg, so it runs only for a gap that was found. Setting a text does not
    // flag the field as written, so the flag is raised by hand for the checks that read lg.
    if (gap.found) {
        set("lg", gap.length);
        written[sheet.id("lg")] = true;
        if (run(chains[5]))
            gap.fringing = read("F");
    }
    out.gap = gap;

    // Null when the windings have no real layers or the material is unknown; the points are then
    // reported with currents and flux but without losses.
    const losses::Material* material = layered ? buildMaterial(settings, core) : nullptr;
    const std::array<losses::WindingGeometry, 3> geometry = windingGeometry(core, read, settings.arrangement);
    for (std::size_t k = 0; k < 2; ++k) {
        const std::string suffix(pointSuffixes[k]);
        const auto at = [&](std::string_view base) { return read(std::string(base) + suffix); };
        OperatingPoint p;
        p.name = pointNames[k];
        p.suffix = pointSuffixes[k];
        p.bus = at("V");
        p.continuous = at("ccm") > 0;
        p.frequency = at("fHz");
        p.D = at("D");
        p.Ds = at("Ds");
        p.Ipk = at("Ipk");
        p.Iv = at("Iv");
        p.Isp = at("Isp");
        p.Isv = at("Isv");
        p.Iprms = at("Iprms");
        p.Isrms = at("Isrms");
        p.Icrms = at("Icrms");
        p.Bpk = at("Bpk");
        p.dB = at("dB");
        if (material) {
            // The frequency is in Hz already, for the point's field is fHz. The auxiliary's
            // current has no field per point, so the sheet's one Iarms serves both.
            const LossPoint lp{p.frequency, p.D, p.Ds, p.Ipk, p.Iv, p.Isp, p.Isv, read("Iarms"), p.Bpk, p.dB};
            std::array<losses::Harmonics, 3> currents;
            double celsius = 0;
            p.losses = settleAt(*material, core, settings, lp, geometry, outputPower, currents, celsius);
            const BuildLosses& l = *p.losses;
            const std::pair<std::string_view, double> shown[] = {{"Ploss", l.total},
                                                                 {"dT", l.rise},
                                                                 {"Ths", l.hotSpot},
                                                                 {"rounds", l.rounds},
                                                                 {"runaway", l.runaway ? 1 : 0}};
            for (const auto& [base, value] : shown)
                show(std::string(base) + suffix, value);
        }
        out.operatingPoints.push_back(p);
    }
    // Set when both points have losses. On equal hot spots the low-line point counts as the worst.
    if (out.operatingPoints[0].losses && out.operatingPoints[1].losses)
        out.worst = out.operatingPoints[1].losses->hotSpot > out.operatingPoints[0].losses->hotSpot ? 1 : 0;
}

// The leakage of the windings as built and the clamp at the operating point of the largest
// Ipk² × f, whose clamp burns the most.
template <class Chains, class Run, class Read, class Set>
void buildLeakageAndClamp(BuildSheet& out, const Chains& chains, const std::vector<ResolvedChain>& resolved,
                          Run& run, Read& read, Set& set) {
    if (!run(resolved[out.arrangement == Arrangement::psp ? chains.splitLeakage : chains.leakage]))
        return;
    out.leakage = LeakageEstimate{read("Llk"), read("LlkShare")};
    const auto& points = out.operatingPoints;
    // The clamp is sized at one of the two points, so it needs both; they are missing when the
    // recipe has no point steps or an earlier failure cut the range short.
    if (!chains.clamp || points.size() != 2 || out.stop)
        return;
    // The leakage inductance is the same at both points and drops out of the comparison. 1 A at 65
    // kHz gives 65000 and 0.8 A at 110 kHz gives 70400, so the point of the lower peak can be the
    // one that burns more.
    const auto energyRate = [](const OperatingPoint& p) { return p.Ipk * p.Ipk * p.frequency; };
    const OperatingPoint& p = energyRate(points[1]) > energyRate(points[0]) ? points[1] : points[0];
    set("Ipkc", p.Ipk);
    set("fc", p.frequency);
    if (!run(resolved[*chains.clamp]))
        return;
    out.clamp =
        ClampDesign{read("Vclamp"), read("Pclamp"), read("Rclamp"), read("Cclamp"), read("Vdspk"), p.name};
}

} // namespace

// Runs the plan on one core and one set of settings. The plan is not changed: texts, flags and
// result are local, so one plan can serve many builds. Values travel as texts: a result is written
// to its field and later reads parse it back. The stages go currents, wires, fit, losses,
// operating points, leakage and clamp; a stop keeps later stages from running, while the checks
// and the result are still put together from what is there.
BuildSheet BuildPlan::build(const FieldTexts& page, DecimalSymbol symbol, const CoreShape& core,
                            std::span<const WireSize> wires, const BuildSettings& settings) const {
    BuildSheet out;
    // The sheet keeps the address of the core, and later of the wires chosen, so both must outlive
    // it.
    out.core = &core;
    out.insulation = settings.insulation;
    out.arrangement = settings.arrangement;
    const bool split = settings.arrangement == Arrangement::psp;
    const PageSpec& s = sheet_;
    SheetTexts texts(s.fields.size());
    std::vector<bool> written(s.fields.size(), false);
    for (std::size_t i = 0; i < pageFields_; ++i)
        texts.setText(static_cast<FieldId>(i), page.text(page_->id(s.fields[i].name)));
    // Writes a text without raising its flag in written; run and show raise the flags for what
    // they write, and the gap length gets its own by hand.
    auto set = [&](std::string_view name, double value) {
        texts.setText(s.id(name), writeNumber(value, symbol));
    };
    for (const BuildParameter& p : buildParameters())
        set(p.name, settings.*p.value);
    if (settings.insulation == Insulation::tiw)
        set("margin", 0);
    set("Tw", 100);
    set("breadth", core.breadth);
    set("height", core.height);
    set("MLT", core.meanTurn);

    auto run = [&](const ResolvedChain& chain) {
        const ChainOutcome o = runExplained(chain, texts, symbol, out.explanations);
        for (FieldId id : o.written)
            written[id] = true;
        if (o.stop)
            out.stop = o.stop;
        return o.completed();
    };
    // Gives 0.0 for a text that does not parse, so a missing value looks like a zero; tests such
    // as the one on VMINsq count on that. It parses with the symbol that set writes with.
    auto read = [&](std::string_view name) {
        const ReadResult r = parseNumber(texts.text(s.id(name)), symbol);
        return r.status == ReadStatus::ok ? r.value : 0.0;
    };
    // A number the estimate computed, written as the sheet's; one past the double range as "inf".
    const auto show = [&](std::string_view name, double value) {
        if (std::isfinite(value))
            set(name, value);
        else
            texts.setText(s.id(name), "inf");
        written[s.id(name)] = true;
    };

    // Chain 0 yields the needed diameters, the skin depth and the RMS currents that the wire
    // choice reads; on failure no wire is set and the fit is not run.
    if (run(resolved_[0])) {
        const std::vector<const WireSize*> enamel = wiresOfClass(wires, settings.enamel);
        const std::vector<const WireSize*> tiw = wiresOfClass(wires, tripleInsulated);
        for (std::size_t k = 0; k < 3 && !out.stop; ++k) {
            const WindingNames& w = windingNames[k];
            // Triple-insulated wire goes to the secondary alone, k = 1; the primary and the
            // auxiliary stay enamelled with either insulation.
            const bool triple = k == 1 && settings.insulation == Insulation::tiw;
            // The second diameter is twice the skin depth, the thickness up to which current still
            // reaches the middle of a round strand; the choice brings back both a wire and a
            // number of strands in parallel.
            const auto choice = chooseWire(triple ? tiw : enamel, read(w.needed), 2 * read("delta"),
                                           read(w.rms), settings.currentDensity);
            if (!choice) {
                out.stop =
                    Stop{buildWord, w.bare, StopReason::otherFailure,
                         "no wire of class " +
                             std::string(triple ? tripleInsulated : std::string_view(settings.enamel)) +
                             " in the wire catalogue carries the " + std::string(w.name) + "'s current"};
                break;
            }
            out.windings[k].wire = choice->wire;
            set(w.bare, choice->wire->bare);
            set(w.overall, choice->wire->overall);
            set(w.strands, choice->strands);
        }
        // out.complete means that the fit chain ran to its end, not that the windings fit the
        // bobbin; out.fit.fits says that.
        if (!out.stop)
            out.complete = run(resolved_[split ? arrangementChains_.splitFit : 1]);
    }

    const BuildRecipe& recipe = *recipe_;
    // Iv is a field when a step of the recipe writes it. Reading it without this test would ask
    // the sheet for a name it may not have.
    const bool hasValleys = s.find("Iv").has_value();
    // Where not one turn fits across the bobbin, the windings have no real layers to lose power in.
    const bool layered = out.complete && read("tplP") >= 1 && read("tplS") >= 1 && read("tplA") >= 1;
    if (layered) {
        std::vector<std::pair<std::string_view, double>> shown;
        out.losses = settleLosses(recipe, hasValleys, core, settings, read, shown);
        const BuildLosses& l = *out.losses;
        if (l.material) {
            set("Ve", core.Ve);
            set("fmin", l.material->fMinHz);
            set("fmax", l.material->fMaxHz);
            set("Bsat", l.material->bsat100);
            const std::pair<std::string_view, double> values[] = {
                {"fHz", read(recipe.frequency) * 1000},
                {"dB", l.deltaB},
                {"Bpk", l.peakFlux},
                {"Pcore", l.core},
                {"PwP", l.windings[0]},
                {"PwS", l.windings[1]},
                {"PwA", l.windings[2]},
                {"Ploss", l.total},
                {"Rth", l.rth},
                {"dT", l.rise},
                {"Ths", l.hotSpot},
                {"rounds", l.rounds},
                {"runaway", l.runaway ? 1 : 0},
                {"Pshare", l.share},
            };
            for (const auto& [name, value] : values)
                show(name, value);
            for (const auto& [name, value] : shown)
                show(name, value);
            // The estimate's formulas with the texts they read and the texts of its own numbers.
            const ResolvedChain& explained = resolved_[split ? arrangementChains_.splitLosses : 2];
            // Takes the formula and its operands from the chain but replaces the outcome by the
            // text of the field, so the estimate's own number is what shows. The loops above must
            // have written the texts first, and the chain has to be that of the arrangement, as ps
            // and psp explain different steps.
            for (std::size_t i = 0; i < explained.size(); ++i) {
                StepExplanation e = stepWithTexts(explained, i, texts);
                e.text = texts.text(e.field);
                out.explanations.push_back(std::move(e));
            }
        }
    }
    // Runs whether or not a whole turn fits: currents, flux and gap do not need layers. layered is
    // passed on to leave out the losses.
    if (out.complete && recipe.pointSteps && !out.stop)
        buildOperatingPoints(out, recipe, s, resolved_, core, settings, layered, texts, written, run, read,
                             set, show);
    // The leakage, like the losses, needs windings of real layers.
    if (layered && !out.stop)
        buildLeakageAndClamp(out, arrangementChains_, resolved_, run, read, set);
    out.checks = runChecks(s, texts, symbol, settings.checks, [&](FieldId id) { return written[id]; });
    coordinateSheetInsulation(out, settings, symbol);
    for (std::size_t i = 0; i < s.fields.size(); ++i)
        out.texts.emplace_back(s.fields[i].name, texts.text(static_cast<FieldId>(i)));

    out.busVoltage = read("Vbus");
    out.frequency = read(recipe.frequency);
    out.skinDepth = read("delta");
    out.onTime = read("D");
    out.secondaryTime = read("Ds");
    out.capacitorRipple = read("Icrms");
    const double Ipk = read("Ipk");
    const double Iv = hasValleys ? read("Iv") : 0.0;
    const double Isp = read("Isp");
    const double Isv = hasValleys ? read("Isv") : 0.0;
    const double Ia = read("Iarms");
    // Start, duration and the currents at both ends, the times as fractions of a period: the
    // primary ramps up from Iv to Ipk during the on-time, the secondary takes over at its end and
    // falls from Isp to Isv, and the auxiliary is steady throughout.
    const CurrentRamp shapes[3] = {
        {0, out.onTime, Iv, Ipk}, {out.onTime, out.secondaryTime, Isp, Isv}, {0, 1, Ia, Ia}};
    const double peaks[3] = {Ipk, Isp, Ia};
    const double valleys[3] = {Iv, Isv, Ia};
    for (std::size_t k = 0; k < 3; ++k) {
        const WindingNames& n = windingNames[k];
        WindingBuild& w = out.windings[k];
        w.name = n.name;
        w.turnsField = n.turns;
        w.turns = read(n.turns);
        w.peak = peaks[k];
        w.valley = valleys[k];
        w.rms = read(n.rms);
        w.ramp = shapes[k];
        w.needed = read(n.needed);
        w.bare = read(n.bare);
        w.overall = read(n.overall);
        w.strands = static_cast<int>(read(n.strands));
        w.density = read(n.density);
        w.turnsPerLayer = read(n.perLayer);
        w.layers = read(n.layers);
        w.height = read(n.height);
        w.width = read(n.width);
        w.meanTurn = core.meanTurn;
    }
    // Filled in for psp alone; bobbinPicture takes a list of exactly two as the sign of a split
    // primary.
    if (split)
        for (const SectionNames& p : primarySections)
            out.primarySections.push_back({read(p.turns), read(p.layers), read(p.height)});
    BuildFit& fit = out.fit;
    fit.margin = read("margin");
    fit.usable = read("Bu");
    fit.breadthUsed = read("Wused");
    fit.breadth = core.breadth;
    fit.heightUsed = read("H");
    fit.height = core.height;
    fit.fill = read("fill");
    // The build fits when the calculation is complete and neither of the two geometric checks
    // fired. Other fired checks, such as current density or temperature, do not change this flag.
    // It reads out.checks, so the checks must have run by now.
    fit.fits = out.complete && std::ranges::none_of(out.checks, [](const FiredCheck& f) {
                   return f.id == "winding-fit" || f.id == "turns-across";
               });
    return out;
}

} // namespace varnesk
