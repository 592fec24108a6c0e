/*
 * Estimates the losses and the settled hot spot of a built transformer in double precision, and
 * supplies the formula steps and checks that present the result. estimateLosses drives the work:
 * settleLosses reads one operating point and the winding geometries from the sheet, settleAt
 * iterates the losses against the temperature, and the numbers go back into the sheet. The steps
 * and checks refer to those numbers by name only, so a name changed in one place must change in
 * the others. Vectors with an entry per winding follow the order of windingKinds(), and index k
 * pairs them.
 */
#include "transformer/lossestimate.h"

#include "catalogue/buildcatalogue.h"
#include "physics/lossformulas.h"
#include "transformer/sheetrun.h"
#include "transformer/windings.h"

#include <functional>
#include <string>

namespace varnesk {

// The result is a view and copies no text, so the settings or the core it was taken from must
// outlive it.
std::string_view materialName(const BuildSettings& settings, const CoreShape& core) {
    return settings.material.empty() ? std::string_view(core.material) : std::string_view(settings.material);
}

namespace sheet {

// A result is listed before the steps that read it: Ia before ki, porosity before penetration, the
// winding losses before Ploss. Operands no step here produces, such as Tl, k, alpha and the mean
// and harmonic sum of a winding, come from the numbers settleLosses collects in `shown`.
std::vector<Step> lossSteps(const BuildRecipe& recipe, Arrangement arrangement) {
    const bool split = arrangement == Arrangement::psp;
    std::vector<Step> s;
    // kHz to Hz: 65 gives 65000.
    s.push_back(step("fHz", {recipe.frequency}, []<class X>(X f) { return f * 1000; }));
    // Gs to T.
    s.push_back(step("Bpk", {recipe.fluxDensity}, []<class X>(X B) { return B / 10000; }));
    s.push_back(recipe.fluxSwing);
    namespace loss = losses::formulas;
    s.push_back(step("Ia", {"alpha"}, loss::cosinePowerIntegral));
    s.push_back(step("ki", {"k", "alpha", "beta", "Ia"}, loss::igseCoefficient));
    s.push_back(step("kT", {"ct2", "ct1", "ct0", "Tl"}, loss::temperatureFactor));
    // The two flux ramps enter as separate shares, D^(1 − α) and Ds^(1 − α). With α = 1.5 a ramp
    // over 0.25 of the period counts 2 and one over 0.64 counts 1.25, so the same swing costs more
    // when it is made faster.
    s.push_back(step("Pv", {"ki", "dB", "beta", "fHz", "alpha", "D", "Ds", "kT"},
                     []<class X>(X ki, X dB, X beta, X f, X alpha, X D, X Ds, X kT) {
                         return loss::coreLossDensity(ki, dB, beta, f, alpha, loss::rampShare(D, alpha),
                                                      loss::rampShare(Ds, alpha), kT);
                     }));
    // mm³ to m³.
    s.push_back(step("Pcore", {"Pv", "Ve"}, []<class X>(X Pv, X Ve) { return Pv * (Ve * 0.000000001); }));
    // Copper is taken at the same Tl as the core. At 100 °C the resistivity is 1.724e-8 × (1 +
    // 0.00393 × 80), about 2.27e-8 Ω·m, 31 % above its value at 20 °C.
    s.push_back(step("rhoT", {"Tl"}, loss::copperResistivity));
    for (const WindingKind& w : windingKinds()) {
        s.push_back(step(w.resistance, {"rhoT", w.turns, "MLT", w.strands, w.bare}, loss::dcResistance));
        s.push_back(step(w.porosity, {w.perLayer, w.strands, w.bare, "Bu"}, loss::porosity));
        // The ratio is taken at the switching frequency itself, so the Dowell factor that follows
        // from it describes the fundamental and not the higher harmonics.
        s.push_back(
            step(w.penetration, {w.bare, "rhoT", "fHz", w.porosity}, []<class X>(X d, X rho, X f, X eta) {
                return loss::penetrationRatio(d, loss::skinDepth(rho, f), eta);
            }));
        // The sections differ in layer count, so each gets its own factor and the turns weight
        // them. With 30 turns at 1.2 and 20 turns at 1.7 the primary's factor is (36 + 34) / 50 =
        // 1.4.
        if (split && w.role == WindingRole::primary) {
            s.push_back(step("Fr1P1", {w.penetration, "layP1"}, loss::dowellFactor));
            s.push_back(step("Fr1P2", {w.penetration, "layP2"}, loss::dowellFactor));
            s.push_back(step(w.dowell, {"zNp1", "Fr1P1", "zNp2", "Fr1P2", "zNp"},
                             []<class X>(X N1, X F1, X N2, X F2, X N) { return (N1 * F1 + N2 * F2) / N; }));
        } else if (split && w.role == WindingRole::secondary) {
            // Four layers give m = 2, and a single one gives 0.5, so m need not be whole.
            // windingGeometry halves the count in the same way, and a change here has to be made
            // there too.
            s.push_back(step("mS", {"layS"}, []<class X>(X layers) { return layers / 2; }));
            s.push_back(step(w.dowell, {w.penetration, "mS"}, loss::dowellFactor));
        } else {
            s.push_back(step(w.dowell, {w.penetration, w.layers}, loss::dowellFactor));
        }
        // The Dowell factor is not an operand here, because the harmonic sum already carries a
        // factor per harmonic. The mean is squared without one, as direct current has no proximity
        // effect. A resistance of 0.2 Ω with a mean of 0.5 A and a sum of 0.75 A² loses 0.2 ×
        // (0.25 + 0.75) = 0.2 W.
        s.push_back(step(w.loss, {w.resistance, w.mean, w.harmonics},
                         []<class X>(X Rdc, X Im, X sum) { return Rdc * (Im * Im + sum); }));
    }
    s.push_back(step("Rth", {"Ve"}, loss::thermalResistance));
    // The windings are named one by one here, so a kind added to windingKinds() gets its steps
    // from the loop above but no term in this sum.
    s.push_back(step("Ploss", {"Pcore", primaryWinding.loss, secondaryWinding.loss, auxiliaryWinding.loss},
                     []<class X>(X core, X P, X S, X A) { return core + P + S + A; }));
    s.push_back(step("Ths", {"Ta", "Ploss", "Rth"}, loss::hotSpot));
    s.push_back(step("dT", {"Ths", "Ta"}, []<class X>(X Ths, X Ta) { return Ths - Ta; }));
    // In percent of the output power: 0.9 W lost at 12 V and 1.5 A is 100 × 0.9 / 18 = 5 %.
    s.push_back(step("Pshare", {"Ploss", "Vo", recipe.outputCurrent},
                     []<class X>(X P, X Vo, X Io) { return 100 * P / (Vo * Io); }));
    return s;
}

// The limits dTmax and Thsmax are read under their plain names, not through `at`, so one pair of
// limits serves the build and its operating points alike.
void addTemperatureChecks(std::vector<CheckSpec>& c, const QuantityNamer& id, const QuantityNamer& at,
                          const std::string& place) {
    // Builds the placeholder for a renamed quantity: where `at` turns Ths into Ths_lo, the message
    // gets {Ths_lo} and so refers to that point's number.
    const auto name = [&](std::string_view base) { return "{" + std::string(at(base)) + "}"; };
    // The rise is judged apart from the hot spot: at 25 °C ambient a hot spot of 70 °C is a rise
    // of 45 K, which breaks a limit of 40 K while it is still far below 130 °C. The comparison is
    // strict, so a rise equal to the limit passes.
    c.push_back(check(
        id("loss-rise"), CheckLevel::warning, {at("dT"), "dTmax"}, {},
        []<class X>(X dT, X limit) { return dT > limit; },
        place + "the losses of " + name("Ploss") + " W raise the hot spot " + name("dT") +
            " K above the ambient, more than {dTmax} K",
        "a larger core, a material with lower losses (--material), or fewer turns by a higher flux limit",
        "design practice: a rise of 40 K keeps a transformer of an off-line adapter within its insulation "
        "class at the usual ambient temperatures"));
    c.push_back(check(
        id("hot-spot"), CheckLevel::error, {at("Ths"), "Thsmax"}, {},
        []<class X>(X Ths, X limit) { return Ths > limit; },
        place + "the hot spot reaches " + name("Ths") + " °C, above the {Thsmax} °C of class B insulation",
        "a larger core, a material with lower losses (--material), or a lower flux swing",
        "IEC 60085: class B insulation (130 °C), the class of common bobbins, tapes and enamels"));
    // The quantity is a flag that estimateLosses writes as 1 or 0, hence the comparison with 0.
    c.push_back(check(
        id("thermal-runaway"), CheckLevel::error, {at("runaway")}, {},
        []<class X>(X runaway) { return runaway > 0; },
        place + "thermal runaway: the hot spot keeps rising (" + name("Ths") + " °C after " + name("rounds") +
            " rounds) as the losses grow with the temperature",
        "a larger core, a lower flux swing, or a material whose losses fall as it warms",
        "the losses are recomputed at the hot spot until it moves by less than 0.01 K in 100 rounds; " +
            std::string(runawayBasis)));
}

void addLossChecks(std::vector<CheckSpec>& c) {
    // For the build as a whole the names stay as they are and the messages open without a place.
    const auto itself = [](std::string_view name) { return name; };
    addTemperatureChecks(c, itself, itself, "");
    // Both ends of the range count as inside. The range is that of the material in use, which
    // estimateLosses puts into the sheet.
    c.push_back(check(
        "material-frequency", CheckLevel::note, {"fHz", "fmin", "fmax"}, {},
        []<class X>(X fHz, X fmin, X fmax) { return fHz < fmin || fHz > fmax; },
        "the switching frequency {fHz} Hz lies outside the {fmin} to {fmax} Hz the material's loss fit was "
        "made over: the core loss is an extrapolation",
        "read the core loss off the maker's curves at this frequency, or pick a material fitted there",
        "a Steinmetz fit holds over the frequency range of the data it was fitted to"));
    // A winding of 0.1 Ω carrying 1 A RMS would lose 0.1 W as direct current, so it is reported
    // above 0.2 W. One without turns has a loss of 0 and cannot trip the strict comparison.
    c.push_back(check(
        "winding-proximity", CheckLevel::warning,
        {primaryWinding.loss, primaryWinding.resistance, primaryWinding.rms, secondaryWinding.loss,
         secondaryWinding.resistance, secondaryWinding.rms, auxiliaryWinding.loss,
         auxiliaryWinding.resistance, auxiliaryWinding.rms},
        {},
        []<class X>(X PwP, X RdcP, X IP, X PwS, X RdcS, X IS, X PwA, X RdcA, X IA) {
            return PwP > 2 * RdcP * IP * IP || PwS > 2 * RdcS * IS * IS || PwA > 2 * RdcA * IA * IA;
        },
        "a winding loses more than twice what its RMS current would lose as direct current (primary "
        "{PwP} W on {RdcP} Ω, secondary {PwS} W on {RdcS} Ω, auxiliary {PwA} W on {RdcA} Ω): the "
        "proximity effect of its layers",
        "fewer layers (a wider bobbin), thinner strands in parallel, or interleaving the primary around "
        "the secondary",
        "Dowell: the resistance factor of a layered winding grows with the square of its layer count; "
        "above twice its DC loss, the winding's copper is poorly used"));
    // The peak counts here and not the swing: with a valley current the swing is smaller than the
    // peak, but saturation depends on the highest flux density reached.
    c.push_back(check(
        "core-saturation", CheckLevel::error, {"Bpk", "Bsat"}, {},
        []<class X>(X Bpk, X Bsat) { return Bpk > Bsat; },
        "the peak flux density {Bpk} T is above the material's saturation flux density {Bsat} T at 100 °C",
        "a lower flux limit (Bmax), a larger core, or more turns",
        "the maker's saturation flux density at 100 °C, the temperature a loaded transformer reaches"));
}

// A list in the settings replaces the program's catalogue and does not add to it. The result is
// null for an unknown name, and it is kept in BuildLosses::material, so what it points to must
// outlive the losses.
const losses::Material* buildMaterial(const BuildSettings& settings, const CoreShape& core) {
    return findMaterial(settings.materials.empty()
                            ? std::span<const losses::Material>(programBuildCatalogues().materials)
                            : settings.materials,
                        materialName(settings, core));
}

WindingGeometries windingGeometry(const CoreShape& core, const SheetRun& r, Arrangement arrangement) {
    WindingGeometries geometry;
    geometry.reserve(windingKinds().size());
    for (const WindingKind& n : windingKinds()) {
        losses::WindingGeometry& g = geometry.emplace_back();
        // Filled by position, so the order must follow the fields of losses::WindingGeometry. The
        // sections start empty and stay so outside the psp arrangement, which settleLosses relies
        // on to tell the two apart.
        g = {r.read(n.turns),    core.meanTurn,    r.read(n.strands), r.read(n.bare),
             r.read(n.perLayer), r.read(n.layers), r.read("Bu"),      {}};
        if (arrangement != Arrangement::psp)
            continue;
        if (n.role == WindingRole::primary)
            for (const SectionNames& p : primarySections)
                g.sections.push_back({r.read(p.turns), r.read(p.layers)});
        else if (n.role == WindingRole::secondary)
            g.layers = r.read(n.layers) / 2;
    }
    return geometry;
}

// A primary section carries the same current as the whole primary, so both roles share one wave.
losses::PiecewiseLinearWave windingCurrent(WindingRole role, const LossPoint& p) {
    switch (role) {
    case WindingRole::primary:
    case WindingRole::primarySection:
        return losses::primaryCurrent(p.D, p.Ipk, p.Iv);
    case WindingRole::secondary:
        return losses::secondaryCurrent(p.D, p.Ds, p.Isp, p.Isv);
    case WindingRole::auxiliary:
        break;
    }
    return losses::steadyCurrent(p.Ia);
}

// Fills `currents` with the Fourier series of the windings and `lossCelsius` with the temperature
// the last losses were computed at. `geometry` needs an entry per winding kind, in that order,
// since it is indexed without a check.
BuildLosses settleAt(const losses::Material& m, const CoreShape& core, const BuildSettings& settings,
                     const LossPoint& p, const WindingGeometries& geometry, double outputPower,
                     WindingCurrents& currents, double& lossCelsius) {
    BuildLosses l;
    l.ambient = settings.ambient;
    l.material = &m;
    l.peakFlux = p.peakFlux;
    l.deltaB = p.deltaB;
    // mm³ to m³: 5000 mm³ is 5e-6 m³, so a density of 200000 W/m³ gives 1 W.
    const double veM3 = core.Ve * 1e-9;
    const std::span<const WindingKind> kinds = windingKinds();
    // Cleared first, so a vector that still holds another point's series can be passed in. The
    // series do not depend on the temperature and are computed once, ahead of the iteration.
    currents.clear();
    currents.reserve(kinds.size());
    for (const WindingKind& w : kinds)
        currents.push_back(losses::fourierSeries(windingCurrent(w.role, p), losses::harmonicCount));
    l.rth = losses::thermalResistance(core.Ve);
    // The callback gives the losses at a trial temperature, so whatever changes with temperature
    // has to be computed inside it.
    const losses::ThermalResult t = losses::settleTemperature(settings.ambient, l.rth, [&](double celsius) {
        losses::LossAt at;
        at.core = losses::coreLossDensity(m, l.deltaB, p.fHz, p.D, p.Ds, celsius) * veM3;
        // A winding without turns still gets an entry of 0, since leaving it out would shift the
        // losses of the windings after it.
        for (std::size_t k = 0; k < kinds.size(); ++k)
            at.windings.push_back(
                geometry[k].turns > 0 ? losses::windingLoss(geometry[k], currents[k], p.fHz, celsius) : 0.0);
        return at;
    });
    l.core = t.coreLoss;
    // Sized to the winding kinds before copying, so a shorter result leaves zeros and
    // estimateLosses can index the kinds by the same k.
    l.windings.assign(kinds.size(), 0.0);
    for (std::size_t k = 0; k < kinds.size() && k < t.windingLoss.size(); ++k)
        l.windings[k] = t.windingLoss[k];
    l.total = t.totalLoss;
    l.rise = t.rise;
    l.hotSpot = t.hotSpot;
    l.rounds = t.rounds;
    l.runaway = t.runaway;
    l.outputPower = outputPower;
    // Without output power the share is 0 instead of a division by zero.
    l.share = l.outputPower > 0 ? 100 * l.total / l.outputPower : 0;
    // This is not the hot spot: the losses were computed at this temperature and the hot spot
    // follows from them, so the two may differ slightly. The explanation needs this one to
    // reproduce the losses.
    lossCelsius = t.lossCelsius;
    return l;
}

BuildLosses settleLosses(const BuildRecipe& recipe, bool valleys, const CoreShape& core,
                         const BuildSettings& settings, const SheetRun& r,
                         std::vector<std::pair<std::string_view, double>>& shown) {
    const losses::Material* material = buildMaterial(settings, core);
    // An unknown material gives a result with a null material, the ambient and a zero per winding.
    // `shown` is left untouched.
    if (!material) {
        BuildLosses none;
        none.ambient = settings.ambient;
        none.windings.assign(windingKinds().size(), 0.0);
        return none;
    }
    const losses::Material& m = *material;
    LossPoint p;
    p.fHz = r.read(recipe.frequency) * 1000;
    p.D = r.read("D");
    p.Ds = r.read("Ds");
    p.Ipk = r.read("Ipk");
    p.Iv = valleys ? r.read("Iv") : 0.0;
    p.Isp = r.read("Isp");
    p.Isv = valleys ? r.read("Isv") : 0.0;
    p.Ia = r.read("Iarms");
    // Gs to T. A converter without a valley current runs discontinuous: the flux swings from zero
    // to its peak.
    p.peakFlux = r.read(recipe.fluxDensity) / 10000;
    // The flux follows the primary current: with a peak of 0.3 T at Ipk = 1 A and a valley of 0.4
    // A the swing is 0.3 × 0.6 = 0.18 T. Without a positive Ipk the swing is the whole peak, which
    // avoids dividing by zero.
    p.deltaB = !valleys || !(p.Ipk > 0) ? p.peakFlux : p.peakFlux * (p.Ipk - p.Iv) / p.Ipk;
    const WindingGeometries geometry = windingGeometry(core, r, settings.arrangement);
    WindingCurrents currents;
    double T = 0;
    BuildLosses l =
        settleAt(m, core, settings, p, geometry, r.read("Vo") * r.read(recipe.outputCurrent), currents, T);
    const double fHz = p.fHz;
    const double D = p.D;
    const double Ds = p.Ds;

    // Evaluated at T, the temperature of the last round, so that the shown factors multiply out to
    // the shown losses. The assignment replaces whatever `shown` held before.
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
    const std::span<const WindingKind> kinds = windingKinds();
    const losses::WindingGeometry* secondary = nullptr;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const WindingKind& n = kinds[k];
        const losses::WindingGeometry& g = geometry[k];
        if (n.role == WindingRole::secondary)
            secondary = &g;
        const double penetration = losses::penetrationRatio(g, fHz, T);
        shown.insert(shown.end(), {{n.mean, currents[k].mean},
                                   {n.harmonics, losses::harmonicSum(g, currents[k], fHz, T)},
                                   {n.resistance, losses::dcResistance(g, T)},
                                   {n.porosity, losses::porosity(g)},
                                   {n.penetration, penetration},
                                   {n.dowell, losses::resistanceFactor(g, penetration)}});
        // Only the psp arrangement fills the sections. The two indexes rely on windingGeometry
        // having added the primary's sections in order.
        if (n.role == WindingRole::primary && !g.sections.empty())
            shown.insert(shown.end(), {{"Fr1P1", losses::dowellFactor(penetration, g.sections[0].layers)},
                                       {"Fr1P2", losses::dowellFactor(penetration, g.sections[1].layers)}});
    }
    if (settings.arrangement == Arrangement::psp && secondary)
        shown.emplace_back("mS", secondary->layers);
    return l;
}

void estimateLosses(const SheetRun& r, const BuildRecipe& recipe, bool valleys, const CoreShape& core,
                    const BuildSettings& settings, const ResolvedChain& explained) {
    BuildSheet& out = r.out();
    std::vector<std::pair<std::string_view, double>> shown;
    // Stored even when the material is unknown, so a reader of the sheet must test the material as
    // well as the presence of the losses.
    out.losses = settleLosses(recipe, valleys, core, settings, r, shown);
    const BuildLosses& l = *out.losses;
    if (l.material) {
        r.set("Ve", core.Ve);
        r.set("fmin", l.material->fMinHz);
        r.set("fmax", l.material->fMaxHz);
        r.set("Bsat", l.material->bsat100);
        // Names as the steps and the checks read them; the flag of thermal runaway becomes 1 or 0
        // to pass as a number.
        const std::pair<std::string_view, double> values[] = {
            {"fHz", r.read(recipe.frequency) * 1000},
            {"dB", l.deltaB},
            {"Bpk", l.peakFlux},
            {"Pcore", l.core},
            {"Ploss", l.total},
            {"Rth", l.rth},
            {"dT", l.rise},
            {"Ths", l.hotSpot},
            {"rounds", l.rounds},
            {"runaway", l.runaway ? 1 : 0},
            {"Pshare", l.share},
        };
        for (const auto& [name, value] : values)
            r.show(name, value);
        for (std::size_t k = 0; k < l.windings.size(); ++k)
            r.show(windingKinds()[k].loss, l.windings[k]);
        for (const auto& [name, value] : shown)
            r.show(name, value);
        // The estimate's formulas with the texts they read and the texts of its own numbers.
        for (std::size_t i = 0; i < explained.size(); ++i) {
            // Has to follow the show calls above, since it reads the texts of those numbers. The
            // result's text is looked up by its field and not computed by running the step.
            StepExplanation e = stepWithTexts(explained, i, r.texts());
            e.text = r.texts().text(e.field);
            out.explanations.push_back(std::move(e));
        }
    }
}

} // namespace sheet

} // namespace varnesk
