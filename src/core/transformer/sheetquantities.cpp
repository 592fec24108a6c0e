#include "transformer/sheetquantities.h"

#include "transformer/buildsettings.h"
#include "transformer/windings.h"

#include <algorithm>

namespace varnesk::sheet {

FieldSpec quantity(std::string_view name, std::string_view unit, std::string_view meaning, FieldKind kind) {
    FieldSpec f;
    f.name = name;
    f.unit = unit;
    f.defaultText = "0";
    f.kind = kind;
    f.quantity = meaning;
    return f;
}

void addInputQuantities(PageSpec& s) {
    const auto in = FieldKind::input;
    for (const BuildParameter& p : buildParameters())
        s.fields.push_back(quantity(p.name, p.unit, p.meaning, in));
    s.fields.push_back(quantity("Tw", "°C", "copper temperature of the skin depth", in));
    s.fields.push_back(quantity("breadth", "mm", "winding breadth of the bobbin", in));
    s.fields.push_back(quantity("height", "mm", "winding height of the bobbin", in));
    s.fields.push_back(quantity("MLT", "mm", "mean length of turn of the bobbin", in));
    for (const WindingSpec& w : windingSpecs()) {
        s.fields.push_back(quantity(w.bare, "mm", "bare diameter of the wire chosen", in));
        s.fields.push_back(quantity(w.overall, "mm", "overall diameter of the wire chosen", in));
        s.fields.push_back(quantity(w.strands, "", "strands in parallel", in));
    }
    s.fields.push_back(quantity("Ve", "mm³", "effective volume of the core", in));
    s.fields.push_back(quantity("fmin", "Hz", "lowest frequency of the material's loss fit", in));
    s.fields.push_back(quantity("fmax", "Hz", "highest frequency of the material's loss fit", in));
    s.fields.push_back(quantity("Bsat", "T", "saturation flux density of the material at 100 °C", in));
}

void addLossQuantities(PageSpec& s) {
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
    for (const FieldSpec& f : lossQuantities)
        s.fields.push_back(f);
    // clang-format on
}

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

void addResultQuantities(PageSpec& s) {
    // clang-format off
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
    // clang-format on
    for (const FieldSpec& f : results)
        s.fields.push_back(f);
}

} // namespace varnesk::sheet
