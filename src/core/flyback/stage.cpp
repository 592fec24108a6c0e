/*
 * Describes the flyback calculation as fields, chains of steps and checks, and later runs those
 * chains on a sheet of values. Declaring records the index of each chain in PlanChains; running is
 * handed the resolved chains and follows a fixed order: mains, both operating points, gap, losses,
 * and last the clamp. The two points share one set of formulas, whose names carry a suffix per
 * point, with k = 0 for low line and k = 1 for high line. Values pass between the phases by name,
 * so a name used in a step, a field, a check and a read has to agree in all four. A run that ends
 * early leaves the operating points empty, and the clamp then does nothing.
 */
#include "flyback/stage.h"

#include "transformer/buildsheet.h"
#include "transformer/gap.h"
#include "transformer/sheetquantities.h"
#include "transformer/sheetrun.h"

#include <cmath>
#include <string>

namespace varnesk::sheet {

namespace {

// The stage's quantities before those of the operating points.
void addStageQuantities(PageSpec& s) {
    // Marked as input because no step declared here yields them: the run sets Ae and AL from the
    // chosen core before the first chain.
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
}

// The power through the transformer and the bus at the lowest mains.
Chain mainsChain(const BuildRecipe& recipe) {
    // The recipe gives the names of its quantities, not their values, so the same formulas serve
    // recipes that name their voltage and current differently.
    const std::string_view vo = recipe.outputVoltage;
    const std::string_view io = recipe.loadCurrent;
    return Chain{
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
                     // Twice Vac squared is the square of the mains peak; the second term takes
                     // off the energy drawn while the bridge is off. With Vac = 85 V, Pin = 12 W,
                     // fL = 50 Hz, tC = 3 ms and Cin = 30 µF this is 14450 - 2 * 12 * 0.007 /
                     // 0.00003 = 8850 V², a valley of about 94 V. The result turns negative when
                     // Cin is too small, so the root is left to the next chain, after the sign has
                     // been tested.
                     return 2 * Vac * Vac - 2 * Pin * (1 / (2 * fL) - tC / 1000) / (Cin / 1000000);
                 }),
        }};
}

// The quantities of one operating point, named by `at`.
void addPointFields(PageSpec& s, const BuildRecipe& recipe, const PointNamer& at,
                    std::deque<std::string>& names, std::size_t k) {
    // This view, and the names made below, point into strings owned by the deque. Appending to a
    // deque leaves references to its elements valid, so `where` survives the later emplace_back
    // calls; a vector could move its strings and leave it dangling.
    const std::string_view where = names.emplace_back(" at the " + std::string(pointNames[k]) + " point");
    const auto add = [&](std::string_view base, std::string_view unit, std::string_view meaning) {
        s.fields.push_back(
            quantity(at(base), unit, names.emplace_back(std::string(meaning) + std::string(where))));
    };
    // clang-format off
    add("V", "V", "bus voltage");
    add("fHz", "Hz", "switching frequency");
    // The recipe's own quantities come between the switching frequency and the currents, under the
    // same suffix as the common ones.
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
    // The names from Ploss to runaway have no step here; the run shows values for them only when
    // losses are computed, so they stay without a value otherwise.
    add("rounds", "", "rounds of the temperature loop");
    add("runaway", "", "1 when the temperature runs away, else 0");
    // clang-format on
}

// The checks of the build at one operating point.
void addPointChecks(std::vector<CheckSpec>& c, const BuildRecipe& recipe, const PointNamer& at,
                    std::deque<std::string>& names, std::size_t k) {
    // The temperature checks of the build, at this point.
    const std::string point(pointNames[k]);
    const std::string place = "at " + point + ", ";
    // The prefix keeps the ids of the two points apart, and the deque keeps the text alive behind
    // the returned view.
    const auto id = [&](std::string_view check) -> std::string_view {
        return names.emplace_back((k == 0 ? "low-line-" : "high-line-") + std::string(check));
    };
    addTemperatureChecks(c, id, at, place);
    if (recipe.needsDiscontinuous) {
        const std::string point(pointNames[k]);
        // Only recipes that need discontinuous mode get this check. D and Ds are shares of one
        // period: 0.35 + 0.6 = 0.95 leaves idle time and passes, 0.45 + 0.6 = 1.05 cannot fit and
        // fires, and a sum of exactly 1 passes. The braces in the message hold suffixed names, so
        // each check quotes the values of its own point.
        c.push_back(check(
            k == 0 ? "low-line-continuous" : "high-line-continuous", CheckLevel::error, {at("D"), at("Ds")},
            {}, []<class X>(X D, X Ds) { return D + Ds > 1; },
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

// The steps of one operating point on the bus `bus`.
void addPointSteps(std::vector<Step>& points, const BuildRecipe& recipe, const PointNamer& at,
                   std::string_view bus) {
    const std::string_view io = recipe.loadCurrent;
    // Copies the bus under the point's own name, so the steps that follow need not know whether it
    // came from VMIN or VMAX.
    points.push_back(step(at("V"), {bus}, []<class X>(X V) { return V; }));
    // The recipe's steps come between the bus and the common formulas, which read D, Ds, Ipk and
    // Iv under this point's suffix; a recipe must provide those names.
    for (Step& step : recipe.pointSteps(at))
        points.push_back(std::move(step));
    points.push_back(step(at("Iprms"), {at("D"), at("Ipk"), at("Iv")}, []<class X>(X D, X Ipk, X Iv) {
        // RMS of a current that ramps from Iv to Ipk during the share D of the period and is zero
        // otherwise. For D = 0.3, Ipk = 2 A and Iv = 1 A it is sqrt(0.3 * 7 / 3), about 0.84 A;
        // with Iv = 0 it reduces to Ipk * sqrt(D / 3).
        return sqrt(D * (Ipk * Ipk + Ipk * Iv + Iv * Iv) / 3);
    }));
    points.push_back(step(at("Isp"), {"Nps", at("Ipk")}, []<class X>(X n, X Ipk) { return n * Ipk; }));
    points.push_back(step(at("Isv"), {"Nps", at("Iv")}, []<class X>(X n, X Iv) { return n * Iv; }));
    points.push_back(step(at("Isrms"), {at("Ds"), at("Isp"), at("Isv")}, []<class X>(X Ds, X Isp, X Isv) {
        return sqrt(Ds * (Isp * Isp + Isp * Isv + Isv * Isv) / 3);
    }));
    // The capacitor carries what remains of the secondary current once the direct load current is
    // taken out, so the squares subtract. The max gives 0 instead of the root of a negative number
    // when Isrms comes out below Io.
    points.push_back(step(at("Icrms"), {at("Isrms"), io},
                          []<class X>(X Isrms, X Io) { return sqrt(max(0, Isrms * Isrms - Io * Io)); }));
    // Ae in mm².
    points.push_back(step(at("Bpk"), {"Lph", at("Ipk"), "zNp", "Ae"},
                          []<class X>(X Lp, X Ipk, X Np, X Ae) { return Lp * Ipk / (Np * (Ae / 1000000)); }));
    // Same formula as Bpk with the ripple in place of the peak, so the two are equal when Iv is 0.
    // For 1 mH, 0.5 A, 100 turns and 20 mm² both give 0.25 T.
    points.push_back(
        step(at("dB"), {"Lph", at("Ipk"), at("Iv"), "zNp", "Ae"},
             []<class X>(X Lp, X Ipk, X Iv, X Np, X Ae) { return Lp * (Ipk - Iv) / (Np * (Ae / 1000000)); }));
}

} // namespace

// Appends to the page in place. The names deque must outlive the views taken into it, and the
// indices written to chains hold only while no chain is inserted ahead of them.
void addOperatingPoints(PageSpec& s, const BuildRecipe& recipe, std::deque<std::string>& names,
                        PlanChains& chains) {
    addStageQuantities(s);
    // The index is read before the push, so it is that of the chain added next; the same holds for
    // the points and fringing chains below.
    chains.mains = s.chains.size();
    s.chains.push_back(mainsChain(recipe));
    // VMIN opens a separate chain so that the run can stop on a VMINsq that is not positive before
    // this root is taken. X(2) keeps the root in the step's own type X.
    std::vector<Step> points = {
        step("VMIN", {"VMINsq"}, []<class X>(X VMINsq) { return sqrt(VMINsq); }),
        step("VMAX", {recipe.highestMains}, []<class X>(X Vac) { return sqrt(X(2)) * Vac; }),
    };
    // Indexed by the same k as pointSuffixes and pointNames; reordering one of the three means
    // reordering them all.
    const char* busOf[2] = {"VMIN", "VMAX"};
    for (std::size_t k = 0; k < 2; ++k) {
        const PointNamer at(pointSuffixes[k], names);
        addPointFields(s, recipe, at, names, k);
        addPointChecks(s.checks, recipe, at, names, k);
        addPointSteps(points, recipe, at, busOf[k]);
    }
    // The gap steps are added once, after both points, and share their chain.
    addGapSteps(points);
    chains.points = s.chains.size();
    s.chains.push_back(Chain{buildWord, std::move(points)});
    chains.fringing = s.chains.size();
    s.chains.push_back(fringingChain());
    addGapChecks(s.checks, recipe);
}

// Runs on Ipkc and fc, the current and frequency of a single point, which buildClamp sets first.
Chain clampChain() {
    return Chain{buildWord,
                 {
                     step("Vclamp", {"kc", "Vr"}, []<class X>(X kc, X Vr) { return kc * Vr; }),
                     step("Pclamp", {"Llk", "Ipkc", "fc", "Vclamp", "Vr"},
                          []<class X>(X Llk, X Ipk, X f, X Vc, X Vr) {
                              // Leakage energy per period times frequency, raised by Vc / (Vc -
                              // Vr) because the primary keeps feeding the clamp while the leakage
                              // current falls. Llk is in µH. The factor equals kc / (kc - 1): 3 at
                              // kc = 1.5 and 2 at kc = 2, so a higher clamp burns less but raises
                              // Vdspk. It needs kc above 1, as the divisor is zero at 1. With 20
                              // µH, 0.5 A, 65 kHz and kc = 1.5 the loss is about 0.49 W.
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
            // The upper bound leaves anything above the rating to drain-peak, so one drain voltage
            // never raises both. With a 650 V switch and a share of 90 %, 600 V warns here, 650 V
            // still warns, and 700 V is an error there.
            return Vdspk > drainShare / 100 * switchRating && Vdspk <= switchRating;
        },
        "the drain's peak Vdspk is {Vdspk} V, above {drainShare} % of the switch's {switchRating} V rating",
        "a lower clamp ratio kc (--clamp-ratio), a lower reflected voltage Vor, or a switch of a higher "
        "rating (--switch-rating)",
        "engineering practice: the clamp voltage moves with the leakage, the load and the clamp's parts, "
        "and the drain rings a little above it; keep its peak at or below drainShare (90 %) of the rating"));
    // The limit stands in the condition as Po / 20 and in the texts as 5 %, so a change must touch
    // both.
    c.push_back(check(
        "clamp-loss", CheckLevel::warning, {"Pclamp", "Po"}, {},
        []<class X>(X Pclamp, X Po) { return Pclamp > Po / 20; },
        "the clamp burns {Pclamp} W of the leakage energy, more than 5 % of the output power {Po} W",
        "interleave the primary around the secondary (--arrangement psp), a lower Vor that leaves room for "
        "a higher clamp ratio kc, or a build of lower leakage (a wider bobbin, fewer layers)",
        "design practice: the clamp of a well-wound flyback burns a few per cent of the output power; above "
        "5 % it is often the largest loss after the switch's"));
}

void buildOperatingPoints(const SheetRun& r, const BuildRecipe& recipe, const ResolvedChain& mains,
                          const ResolvedChain& points, const ResolvedChain& fringing, const CoreShape& core,
                          const BuildSettings& settings, bool layered) {
    BuildSheet& out = r.out();
    // Computed directly because the sheet's own Po comes from the mains chain, which has not run
    // yet, and the default for Cin is needed before it.
    const double outputPower = r.read(recipe.outputVoltage) * r.read(recipe.loadCurrent);
    r.set("Ae", core.Ae);
    r.set("AL", core.AL);
    // Without a positive bulk capacitance the run takes 3 µF per watt of output, such as 30 µF for
    // 10 W. It must be set before the mains chain, which divides by Cin.
    if (!(settings.bulkCapacitance > 0))
        r.set("Cin", 3 * outputPower);
    if (!r.run(mains))
        return;
    // Written as a negated comparison so that a NaN stops the run as well as zero or a negative
    // value. The early return leaves the gap and the operating points unset.
    if (!(r.read("VMINsq") > 0)) {
        out.stop =
            Stop{buildWord, "VMIN", StopReason::otherFailure,
                 "the bulk capacitance Cin of " + r.text("Cin") +
                     " µF cannot carry the input power through the mains' half cycle: the bus falls to "
                     "zero before the bridge conducts again; give a larger --bulk-capacitance"};
        return;
    }
    if (!r.run(points))
        return;
    out.gap = solveGap(r, recipe, core, fringing);

    // Null when the build is not layered; the points then keep their electrical values but carry
    // no losses.
    const losses::Material* material = layered ? buildMaterial(settings, core) : nullptr;
    const WindingGeometries geometry = windingGeometry(core, r, settings.arrangement);
    for (std::size_t k = 0; k < 2; ++k) {
        const std::string suffix(pointSuffixes[k]);
        // Reads a quantity of the current point by adding its suffix, matching the names the
        // declaring functions made.
        const auto at = [&](std::string_view base) { return r.read(std::string(base) + suffix); };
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
            // Iarms is read without a suffix, so both points are given the same value.
            const LossPoint lp{p.frequency,     p.D,   p.Ds, p.Ipk, p.Iv, p.Isp, p.Isv,
                               r.read("Iarms"), p.Bpk, p.dB};
            WindingCurrents currents;
            double celsius = 0;
            p.losses = settleAt(*material, core, settings, lp, geometry, outputPower, currents, celsius);
            const BuildLosses& l = *p.losses;
            // These bases must match the fields declared in addPointFields. The flag runaway
            // becomes 1 or 0 because the sheet takes numbers.
            const std::pair<std::string_view, double> shown[] = {{"Ploss", l.total},
                                                                 {"dT", l.rise},
                                                                 {"Ths", l.hotSpot},
                                                                 {"rounds", l.rounds},
                                                                 {"runaway", l.runaway ? 1 : 0}};
            for (const auto& [base, value] : shown)
                r.show(std::string(base) + suffix, value);
        }
        out.operatingPoints.push_back(p);
    }
    // An index into operatingPoints, set only when both points have losses. The strict comparison
    // gives a tie to the low-line point.
    if (out.operatingPoints[0].losses && out.operatingPoints[1].losses)
        out.worst = out.operatingPoints[1].losses->hotSpot > out.operatingPoints[0].losses->hotSpot ? 1 : 0;
}

// Must follow buildOperatingPoints, whose points it compares and whose Vr and VMAX the clamp chain
// reads.
void buildClamp(const SheetRun& r, const ResolvedChain& chain) {
    BuildSheet& out = r.out();
    const auto& points = out.operatingPoints;
    // Covers a run that ended early: fewer than two points, or a stop already recorded.
    if (points.size() != 2 || out.stop)
        return;
    // Clamp loss grows with Ipk² * f while Llk, Vclamp and Vr are common to both points, so this
    // product finds the worse one. 0.6 A at 65 kHz gives 23400, and 0.5 A at 100 kHz gives 25000,
    // so the lower peak can win. A tie goes to low line.
    const auto energyRate = [](const OperatingPoint& p) { return p.Ipk * p.Ipk * p.frequency; };
    const OperatingPoint& p = energyRate(points[1]) > energyRate(points[0]) ? points[1] : points[0];
    r.set("Ipkc", p.Ipk);
    r.set("fc", p.frequency);
    if (!r.run(chain))
        return;
    // Vdspk rests on VMAX whichever point was chosen; the name records the point that set the
    // loss.
    out.clamp = ClampDesign{r.read("Vclamp"), r.read("Pclamp"), r.read("Rclamp"),
                            r.read("Cclamp"), r.read("Vdspk"),  p.name};
}

} // namespace varnesk::sheet

namespace varnesk {

namespace {

// Holds no state: the methods forward to the functions above, so a single const object can serve
// every caller.
class FlybackStage final : public BuildStage {
  public:
    void declarePoints(PageSpec& s, const BuildRecipe& recipe, std::deque<std::string>& names,
                       PlanChains& chains) const override {
        sheet::addOperatingPoints(s, recipe, names, chains);
    }
    void declareClamp(PageSpec& s, PlanChains& chains) const override {
        // Taken before the push, so it is the index of the clamp chain wherever that lands in the
        // page.
        chains.clamp = s.chains.size();
        s.chains.push_back(sheet::clampChain());
        sheet::addClampChecks(s.checks);
    }
    void runPoints(const sheet::SheetRun& r, const BuildRecipe& recipe, const ResolvedChain& mains,
                   const ResolvedChain& points, const ResolvedChain& fringing, const CoreShape& core,
                   const BuildSettings& settings, bool layered) const override {
        sheet::buildOperatingPoints(r, recipe, mains, points, fringing, core, settings, layered);
    }
    void runClamp(const sheet::SheetRun& r, const ResolvedChain& chain) const override {
        sheet::buildClamp(r, chain);
    }
};

} // namespace

const BuildStage& flybackStage() {
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // the language makes this initialisation happen once even with several threads.
    static const FlybackStage stage;
    return stage;
}

} // namespace varnesk
