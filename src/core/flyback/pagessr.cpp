// The SSR (secondary-side regulation) calculator: its fields, clear list, chains, checks, parts
// rule and report plan. Its form is drawn by pagessrlayout.cpp.

#include "flyback/flyback.h"
#include "flyback/stage.h"
#include "model/page.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace varnesk {

namespace {

constexpr auto in = FieldKind::input;
constexpr auto res = FieldKind::result;
constexpr auto editable = FieldKind::editableResult;

// Formulas that the design and the verification share.
// The maximum duty cycle, at the lowest mains voltage (its rectified valley taken as 1.2 × the
// RMS value) for a turns ratio n.
constexpr auto dutyCycle = []<class X>(X Vo, X Vf, X n, X Vacmin) {
    return (Vo + Vf) * n / ((Vo + Vf) * n + 1.2 * Vacmin);
};
// The peak primary current at output current Io: the mean current of the on-time plus half the
// ripple; mH times kHz needs no factor.
constexpr auto peakCurrent = []<class X>(X Vo, X Vf, X Io, X ef, X Vacmin, X Dmax, X Lp, X f) {
    return (Vo + Vf) * 100 * Io / ef / (1.2 * Vacmin) / Dmax + 1.2 * Vacmin * Dmax / Lp / f * 0.5;
};
// The flux density in Gs at the current limit Vth_oc / Rs: mH, mm² and gauss give 1e7.
constexpr auto fluxAtCurrentLimit = []<class X>(X Lp, X Vth_oc, X Rs, X Np, X Ae) {
    return 10000000 * Lp * (Vth_oc / Rs) / Np / Ae;
};

// Buildable parts for the verification panel from the design results:
// - turns: the fewest whole secondary turns zNs whose primary zNp = round(n × zNs) is at least
//   Np, so the flux stays at or below Bmax; more secondary turns while the chosen parts would
//   still exceed Bmax at rated current (zBmax as the verification computes it); zNf the whole
//   turns (at least 1) nearest to the design's Nf for zNs secondary turns;
// - zLp: Lp to 3 significant digits;
// - zRs: the E96 value at or above the one that puts the over-current point at Iocp, whose
//   current limit Vth_oc / zRs is the verification's peak current zIpeak at an output current
//   of Iocp. A larger resistor limits the peak current lower, so the flux at the current limit
//   never exceeds the design's; the over-current point comes out low by about one E96 step
//   (2.5 %) of the current limit;
// - zRdown and zRup: the E96 values nearest to Rdown and Rup.
void chooseSsrParts(PartsChooser& c) {
    // Every text the rule reads, so that an unreadable one stops it naming its field.
    for (const char* name : {"n", "Np", "Lp", "Rdown", "Rup", "Vo", "Vf", "Vcc", "Io", "Iocp", "Vacmin", "f",
                             "ef", "Vth_oc", "Ae", "Bmax"})
        c.read(name);
    const double Vth_oc = c.read("Vth_oc");
    const double Bmax = c.read("Bmax");
    const double zLp = c.chooseInductance();
    double zRs = 0;
    const parts::TurnsFound found = c.searchTurns([&] {
        c.computeFor("zRs", "verify", "zDmax");
        // The peak current at the over-current point, then at rated current.
        c.tryText("Io", "Iocp");
        zRs = parts::e96AtOrAbove(Vth_oc / c.computeFor("zRs", "verify", "zIpeak"));
        if (!(zRs > 0))
            c.fail("zRs", "no sense resistor puts the over-current point at Iocp");
        c.untry("Io");
        c.computeFor("zNs", "verify", "zIpeak");
        return c.computeFor("zNs", "verify", "zBmax") <= Bmax;
    });
    c.chooseTurns(found, "zBmax", "Bmax");
    c.choose("zLp", zLp);
    c.choose("zRs", zRs);
    c.chooseNearestResistor("zRdown", "Rdown");
    c.chooseNearestResistor("zRup", "Rup");
}

// What the transformer build reads of the page and the currents it works out: the largest on-time zDmax
// at the lowest input, in continuous mode where a valley current remains.
// One operating point of the input range at the fixed frequency f: discontinuous while the power
// through the transformer fits in the energy of the boundary peak Ib, else continuous. Each mode's
// figures are worked out and the point takes those of its mode (ccm is 1 or 0).
std::vector<Step> ssrPointSteps(const PointNamer& at) {
    return {
        step(at("fHz"), {"f"}, []<class X>(X f) { return f * 1000; }),
        step(at("Ib"), {at("V"), "Vr", "Lph", at("fHz")},
             []<class X>(X V, X Vr, X Lp, X f) { return V * Vr / ((V + Vr) * Lp * f); }),
        step(at("Pb"), {"Lph", at("fHz"), at("Ib")},
             []<class X>(X Lp, X f, X Ib) { return 0.5 * Lp * f * Ib * Ib; }),
        step(at("ccm"), {"Pt", at("Pb")},
             []<class X>(X Pt, X Pb) { return min(1, ceil(max(0, Pt - Pb) / Pt)); }),
        step(at("IpkD"), {"Pt", "Lph", at("fHz")},
             []<class X>(X Pt, X Lp, X f) { return sqrt(2 * Pt / (Lp * f)); }),
        step(at("DC"), {"Vr", at("V")}, []<class X>(X Vr, X V) { return Vr / (V + Vr); }),
        step(at("dIC"), {at("V"), at("DC"), "Lph", at("fHz")},
             []<class X>(X V, X D, X Lp, X f) { return V * D / (Lp * f); }),
        step(at("IpkC"), {"Pt", at("V"), at("DC"), at("dIC")},
             []<class X>(X Pt, X V, X D, X dI) { return Pt / (V * D) + dI / 2; }),
        step(at("Ipk"), {at("ccm"), at("IpkC"), at("IpkD")},
             []<class X>(X ccm, X C, X D) { return ccm * C + (1 - ccm) * D; }),
        step(at("Iv"), {at("ccm"), at("IpkC"), at("dIC")},
             []<class X>(X ccm, X Ipk, X dI) { return ccm * (Ipk - dI); }),
        step(at("D"), {at("ccm"), at("DC"), "Lph", at("IpkD"), at("fHz"), at("V")},
             []<class X>(X ccm, X DC, X Lp, X Ipk, X f, X V) {
                 return ccm * DC + (1 - ccm) * (Lp * Ipk * f / V);
             }),
        step(at("Ds"), {at("ccm"), at("DC"), "Lph", at("IpkD"), at("fHz"), "Vr"},
             []<class X>(X ccm, X DC, X Lp, X Ipk, X f, X Vr) {
                 return ccm * (1 - DC) + (1 - ccm) * (Lp * Ipk * f / Vr);
             }),
    };
}

const BuildRecipe& ssrBuildRecipe() {
    static const BuildRecipe recipe{
        {"Vacmin", "zIpeak", "zDmax", "zNp", "zNs", "zNf", "zLp", "f", "Io", "zBmax", "Vo", "Vacmax", "Vf",
         "ef", "zLg"},
        {
            step("Vbus", {"Vacmin"}, []<class X>(X Vacmin) { return 1.2 * Vacmin; }),
            step("Ipk", {"zIpeak"}, []<class X>(X zIpeak) { return zIpeak; }),
            step("D", {"zDmax"}, []<class X>(X zDmax) { return zDmax; }),
            step("Nps", {"zNp", "zNs"}, []<class X>(X zNp, X zNs) { return zNp / zNs; }),
            step("dI", {"Vbus", "D", "zLp", "f"},
                 []<class X>(X Vbus, X D, X zLp, X f) { return Vbus * D / (zLp * f); }),
            step("Iv", {"Ipk", "dI"}, []<class X>(X Ipk, X dI) { return max(0, Ipk - dI); }),
            step("Iprms", {"D", "Ipk", "Iv"},
                 []<class X>(X D, X Ipk, X Iv) { return sqrt(D * (Ipk * Ipk + Ipk * Iv + Iv * Iv) / 3); }),
            step("Isp", {"Nps", "Ipk"}, []<class X>(X Nps, X Ipk) { return Nps * Ipk; }),
            step("Isv", {"Nps", "Iv"}, []<class X>(X Nps, X Iv) { return Nps * Iv; }),
            // 1 while a valley current flows (continuous mode), 0 when it is zero.
            step("ccm", {"Iv", "Ipk"}, []<class X>(X Iv, X Ipk) { return min(1, ceil(Iv / Ipk)); }),
            step("Ds", {"ccm", "D", "Io", "Isp"},
                 []<class X>(X ccm, X D, X Io, X Isp) {
                     return ccm * (1 - D) + (1 - ccm) * min(1 - D, 2 * Io / Isp);
                 }),
            step("Isrms", {"Ds", "Isp", "Isv"},
                 []<class X>(X Ds, X Isp, X Isv) {
                     return sqrt(Ds * (Isp * Isp + Isp * Isv + Isv * Isv) / 3);
                 }),
            step("Icrms", {"Isrms", "Io"},
                 []<class X>(X Isrms, X Io) { return sqrt(max(0, Isrms * Isrms - Io * Io)); }),
            step("Iarms", {"Icc"}, []<class X>(X Icc) { return Icc / 1000; }),
        },
        "f",
        "zBmax",
        "Io",
        step("dB", {"Bpk", "Ipk", "Iv"}, []<class X>(X Bpk, X Ipk, X Iv) { return Bpk * (Ipk - Iv) / Ipk; }),
        {},
        "Vacmin",
        "Vacmax",
        "Vo",
        "Io",
        "Vf",
        "ef",
        "zLg",
        ssrPointSteps,
        {{"Ib", "A", "peak current at the boundary of continuous mode"},
         {"Pb", "W", "power the boundary peak passes through the transformer"},
         {"IpkD", "A", "peak current in discontinuous mode"},
         {"DC", "", "on-time fraction in continuous mode"},
         {"dIC", "A", "ripple of the primary current in continuous mode"},
         {"IpkC", "A", "peak current in continuous mode"}},
        false,
        &flybackStage(),
    };
    return recipe;
}

PageSpec makeSsr() {
    PageSpec p;
    p.key = "ssr";
    p.title = "SSR";

    using A = Area;
    // One row a field, a step, a check: the tables keep their hand-made layout.
    // clang-format off
    p.fields = {
        // Input panel.
        {"Vacmin", "最小输入电压：(Vacmin)", "Vac", "90", in, A::panel1, 1, "minimum input voltage (mains, RMS)",
         "Minimum input voltage: (Vacmin)"},
        {"Vacmax", "最大输入电压：(Vacmax)", "Vac", "264", in, A::panel1, 2, "maximum input voltage (mains, RMS)",
         "Maximum input voltage: (Vacmax)"},
        {"Vacuvp", "输入欠压保护：(Vacuvp)", "V", "80", in, A::panel1, 3,
         "input under-voltage protection point (mains, RMS)", "Input undervoltage point: (Vacuvp)"},
        {"Vo", "输出恒压点：(Vo)", "V", "12", in, A::panel1, 4, "output voltage (constant-voltage point)",
         "Output voltage (CV): (Vo)"},
        {"Vovp", "输出过压点：(Vovp)", "V", "15", in, A::panel1, 5, "output over-voltage point",
         "Output overvoltage point: (Vovp)"},
        {"Io", "输出额定电流：(Io)", "A", "5", in, A::panel1, 6, "rated output current",
         "Rated output current: (Io)"},
        {"Iocp", "输出过流点：(Iocp)", "A", "6", in, A::panel1, 7, "output over-current point",
         "Output overcurrent point: (Iocp)"},
        {"Vf", "输出二极管压降：(Vf)", "V", "0.15", in, A::panel1, 8, "forward drop of the output diode",
         "Output diode drop: (Vf)"},
        {"ef", "转换效率：(η)", "％", "90", in, A::panel1, 9, "conversion efficiency in per cent",
         "Efficiency: (η)"},
        {"Vor", "反射电压：(Vor)", "V", "109", in, A::panel1, 10, "reflected voltage",
         "Reflected voltage: (Vor)"},
        {"f", "工作频率：(f)", "KHz", "65", in, A::panel1, 11, "switching frequency in kHz",
         "Operating frequency: (f)"},
        {"Bmax", "最大磁通密度：(Bmax)", "Gs", "3450", in, A::panel1, 12, "maximum flux density in gauss",
         "Maximum flux density: (Bmax)"},
        {"Ae", "磁芯中柱面积：(Ae)", "mm", "130", in, A::panel1, 13, "cross-section of the core's centre leg in mm²",
         "Core centre-leg area: (Ae)", {}, "2"},
        {"Vcc", "供电电压：(Vcc)", "V", "14", in, A::panel1, 14, "supply voltage of the controller",
         "Supply voltage: (Vcc)"},
        {"Vth_oc", "限流阈值电压：(Vth_oc)", "V", "0.75", in, A::panel1, 15, "threshold voltage of the current limit",
         "Current-limit threshold: (Vth_oc)"},
        {"Krf", "脉动系数：(Krf:DCM=1,CCM<1)", "", "0.52", in, A::panel1, 16,
         "ripple factor: 1 in discontinuous mode, below 1 in continuous mode",
         "Ripple factor: (Krf:DCM=1,CCM<1)"},
        // Result panel; its rows 13 to 16 take typing but are written before any step reads them.
        {"n", "初次级匝比：(n)", "", "0", res, A::panel2, 1, "turns ratio, primary to secondary",
         "Turns ratio: (n)"},
        {"Ipeak", "初级峰值电流：(Ipeak)", "A", "0", res, A::panel2, 2, "peak primary current",
         "Peak primary current: (Ipeak)"},
        {"Rs", "限流电阻：(Rs)", "Ω", "0", res, A::panel2, 3, "current-limit (sense) resistor",
         "Current-limit resistor: (Rs)"},
        {"Lp", "初级电感量：(Lp)", "mH", "0", res, A::panel2, 4, "primary inductance", "Primary inductance: (Lp)"},
        {"Np", "初级圈数：(Np)", "T", "0", res, A::panel2, 5, "primary turns", "Primary turns: (Np)"},
        {"Ns", "次级圈数：(Ns)", "T", "0", res, A::panel2, 6, "secondary turns", "Secondary turns: (Ns)"},
        {"Nf", "反馈圈数：(Nf)", "T", "0", res, A::panel2, 7, "turns of the feedback (auxiliary) winding",
         "Feedback turns: (Nf)"},
        {"Vmosds", "开关管反向电压：(Vmosds)", "V", "0", res, A::panel2, 8, "reverse voltage across the switch",
         "Switch reverse voltage: (Vmosds)"},
        {"Vccd", "Vcc二极管反向电压：(Vcc_d)", "V", "0", res, A::panel2, 9, "reverse voltage across the Vcc diode",
         "Vcc diode reverse voltage: (Vcc_d)"},
        {"Vod", "输出二极管反向电压：(Vo_d)", "V", "0", res, A::panel2, 10, "reverse voltage across the output diode",
         "Output diode reverse voltage: (Vo_d)"},
        {"Dmax", "最大占空比：(Dmax)", "", "0", res, A::panel2, 11, "maximum duty cycle",
         "Maximum duty cycle: (Dmax)"},
        {"Rup", "反馈上分压电阻：(Rup)", "KΩ", "0", res, A::panel2, 12, "upper resistor of the feedback divider",
         "Upper feedback resistor: (Rup)"},
        {"Rdown", "反馈下分压电阻：(Rdown)", "KΩ", "0", editable, A::panel2, 13,
         "lower resistor of the feedback divider", "Lower feedback resistor: (Rdown)", "0"},
        {"Vauxovp", "输出过压的供电电压：(Vauxovp)", "", "0", editable, A::panel2, 14,
         "supply-winding voltage at the output over-voltage point", "Vcc at output overvoltage: (Vauxovp)"},
        {"Vauxuvp", "输入欠压的供电电压：(Vauxuvp)", "", "0", editable, A::panel2, 15,
         "supply-winding voltage at the input under-voltage point", "Vcc at input undervoltage: (Vauxuvp)"},
        {"Bmocp", "过流点最大磁通密度：(Bmocp)", "Gs", "0", editable, A::panel2, 16,
         "maximum flux density at the over-current point", "Flux density at overcurrent: (Bmocp)"},
        // Verification panel, left column; its rows 8 to 10 are results.
        {"zNp", "选定的初级圈数：(zNp)", "T", "27", in, A::panel4Left, 1, "chosen primary turns",
         "Chosen primary turns: (zNp)"},
        {"zNs", "选定的次级圈数：(zNs)", "T", "3", in, A::panel4Left, 2, "chosen secondary turns",
         "Chosen secondary turns: (zNs)"},
        {"zNf", "选定的反馈圈数：(zNf)", "T", "4", in, A::panel4Left, 3, "chosen feedback turns",
         "Chosen feedback turns: (zNf)"},
        {"zLp", "选定的初级电感：(zLp)", "mH", "0.65", in, A::panel4Left, 4, "chosen primary inductance",
         "Chosen primary inductance: (zLp)"},
        {"zRs", "选定的限流电阻：(zRs)", "Ω", "0.3621", in, A::panel4Left, 5, "chosen current-limit resistor",
         "Chosen current-limit resistor: (zRs)"},
        {"zRdown", "选定的下分压电阻：(zRdown)", "KΩ", "20", in, A::panel4Left, 6, "chosen lower divider resistor",
         "Chosen lower resistor: (zRdown)"},
        {"zRup", "选定的上分压电阻：(zRup)", "KΩ", "120", in, A::panel4Left, 7, "chosen upper divider resistor",
         "Chosen upper resistor: (zRup)"},
        {"zVacuvp", "实际输入欠压保护点：(zVacuvp)", "V", "0", res, A::panel4Left, 8,
         "actual input under-voltage protection point", "Actual input UV point: (zVacuvp)"},
        {"zVovp", "实际输出过压保护点：(zVovp)", "V", "0", res, A::panel4Left, 9,
         "actual output over-voltage protection point", "Actual output OV point: (zVovp)"},
        {"zLg", "磁芯气隙长度：(zLg)", "mm", "0", res, A::panel4Left, 10, "length of the core's air gap",
         "Core air gap: (zLg)"},
        // Verification panel, right column.
        {"zn", "实际初次级匝比：(zn)", "", "0", res, A::panel4Right, 1, "actual turns ratio",
         "Actual turns ratio: (zn)"},
        {"zVor", "实际反射电压：(zVor)", "V", "0", res, A::panel4Right, 2, "actual reflected voltage",
         "Actual reflected voltage: (zVor)"},
        {"zIpeak", "实际初级峰值电流：(zIpeak)", "A", "0", res, A::panel4Right, 3, "actual peak primary current",
         "Actual peak current: (zIpeak)"},
        {"zDmax", "实际最大占空比：(zDmax)", "", "0", res, A::panel4Right, 4, "actual maximum duty cycle",
         "Actual maximum duty: (zDmax)"},
        {"zIocp", "实际输出过流点：(zIocp )", "A", "0", res, A::panel4Right, 5, "actual output over-current point",
         "Actual OC point: (zIocp )"},
        {"zBmax", "实际额定电流的B值：(zBmax)", "Gs", "0", res, A::panel4Right, 6,
         "actual flux density at rated current", "B at rated current: (zBmax)"},
        {"zBmocp", "实际最大电流的B值：(zBmocp)", "Gs", "0", res, A::panel4Right, 7,
         "actual flux density at maximum current", "B at maximum current: (zBmocp)"},
        {"zVds", "开关管反向电压：(zVds)", "V", "0", res, A::panel4Right, 8, "reverse voltage across the switch",
         "Switch reverse voltage: (zVds)"},
        {"zVccd", "Vcc二极管反向电压：(zVccd)", "V", "0", res, A::panel4Right, 9, "reverse voltage across the Vcc diode",
         "Vcc diode voltage: (zVccd)"},
        {"zVod", "输出二极管反向电压：(zVod)", "V", "0", res, A::panel4Right, 10,
         "reverse voltage across the output diode", "Output diode voltage: (zVod)"},
        {"zKrf", "实际脉动系数：(zKrf)", "", "0", res, A::panel4Right, 11, "actual ripple factor",
         "Actual ripple factor: (zKrf)"},
    };

    // Every field of the page, inputs included.
    p.clearList = {"Ae",     "Bmax",    "ef",      "f",      "Io",     "Iocp",   "Krf",    "Vacmax", "Vacmin",
                   "Vacuvp", "Vcc",     "Vf",      "Vo",     "Vor",    "Vovp",   "Vth_oc", "Bmocp",  "Dmax",
                   "Ipeak",  "Lp",      "n",       "Nf",     "Np",     "Ns",     "Rdown",  "Rs",     "Rup",
                   "Vauxovp", "Vauxuvp", "Vccd",   "Vmosds", "Vod",    "zBmax",  "zBmocp", "zDmax",  "zIocp",
                   "zIpeak", "zKrf",    "zLg",     "zLp",    "zn",     "zNf",    "zNp",    "zNs",    "zRdown",
                   "zRs",    "zRup",    "zVacuvp", "zVccd",  "zVds",   "zVod",   "zVor",   "zVovp"};

    // Design. Earlier results are read back from their 15-digit texts. In steps 15 and 16
    // the 3 is a voltage in V and the 0.3 a current in mA, so the resistors come out in kΩ.
    p.chains.push_back(Chain{"design", {
        step("n", {"Vor", "Vo", "Vf"}, []<class X>(X Vor, X Vo, X Vf) { return Vor / (Vo + Vf); }),
        step("Dmax", {"Vo", "Vf", "n", "Vacmin"}, dutyCycle),
        step("Lp", {"Vacmin", "Dmax", "Vo", "Vf", "Io", "f", "Krf", "ef"},
             []<class X>(X Vacmin, X Dmax, X Vo, X Vf, X Io, X f, X Krf, X ef) {
                 // The square as a product of two equal factors; 200 is 2 × 100 for the per cent.
                 return (1.2 * Vacmin * Dmax) * (1.2 * Vacmin * Dmax) / ((Vo + Vf) * 200 * Io * f * Krf / ef);
             }),
        step("Ipeak", {"Vo", "Vf", "Io", "ef", "Vacmin", "Dmax", "Lp", "f"}, peakCurrent),
        step("Rs", {"Vth_oc", "Iocp", "Io", "Ipeak"},
             []<class X>(X Vth_oc, X Iocp, X Io, X Ipeak) { return Vth_oc / (Iocp / Io * Ipeak); }),
        step("Np", {"Ipeak", "Lp", "Ae", "Bmax"},
             []<class X>(X Ipeak, X Lp, X Ae, X Bmax) { return 10000000 * Ipeak * Lp / (Ae * Bmax); }),
        step("Ns", {"Np", "n"}, []<class X>(X Np, X n) { return Np / n; }),
        step("Nf", {"Vcc", "Ns", "Vo", "Vf"}, []<class X>(X Vcc, X Ns, X Vo, X Vf) { return Vcc * Ns / (Vo + Vf); }),
        step("Vauxovp", {"Vovp", "Vf", "Ns", "Nf"}, []<class X>(X Vovp, X Vf, X Ns, X Nf) { return (Vovp + Vf) / Ns * Nf; }),
        step("Vauxuvp", {"Nf", "Np", "Vacuvp"}, []<class X>(X Nf, X Np, X Vacuvp) { return Nf / Np * Vacuvp * 1.414; }),
        step("Vmosds", {"Vacmax", "Vor"}, []<class X>(X Vacmax, X Vor) { return 1.414 * Vacmax + Vor; }),
        step("Vccd", {"Vacmax", "Np", "Nf", "Vcc"}, flyback::supplyDiodeVoltage),
        step("Vod", {"Vo", "Vf", "Vacmax", "n"}, flyback::outputDiodeVoltage),
        step("Bmocp", {"Lp", "Vth_oc", "Rs", "Np", "Ae"}, fluxAtCurrentLimit),
        step("Rdown", {"Vauxuvp", "Vauxovp"}, []<class X>(X Vauxuvp, X Vauxovp) {
            // ÷ 0.3 as a multiplication by the extended reciprocal of the double 0.3.
            return (3 * Vauxuvp / (Vauxovp - 3) + 3) * reciprocal<X>(0.3);
        }),
        step("Rup", {"Vauxuvp", "Rdown"}, []<class X>(X Vauxuvp, X Rdown) { return Vauxuvp / (0.3 - 3 / Rdown); }),
    }});

    // Verification: the chosen parts with inputs of the input panel; nothing of the result
    // panel. The divisions by 1.414, 100 and 200 are multiplications by extended reciprocals.
    p.chains.push_back(Chain{"verify", {
        step("zVacuvp", {"zRdown", "zRup", "zNp", "zNf"}, []<class X>(X zRdown, X zRup, X zNp, X zNf) {
            return (0.3 - 3 / zRdown) * zRup * zNp * reciprocal<X>(1.414) / zNf;
        }),
        step("zVovp", {"zNf", "zNp", "zVacuvp", "zRdown", "zNs", "Vf"},
             []<class X>(X zNf, X zNp, X zVacuvp, X zRdown, X zNs, X Vf) {
                 return (zNf / zNp * zVacuvp * 1.414 * 3 / (zRdown * 0.3 - 3) + 3) * zNs / zNf - Vf;
             }),
        step("zLg", {"Ae", "zNp", "zLp"}, flyback::airGap),
        step("zn", {"zNp", "zNs"}, []<class X>(X zNp, X zNs) { return zNp / zNs; }),
        step("zVor", {"Vo", "Vf", "zn"}, []<class X>(X Vo, X Vf, X zn) { return (Vo + Vf) * zn; }),
        step("zDmax", {"Vo", "Vf", "zn", "Vacmin"}, dutyCycle),
        step("zIpeak", {"Vo", "Vf", "Io", "ef", "Vacmin", "zDmax", "zLp", "f"}, peakCurrent),
        step("zIocp", {"Vth_oc", "zRs", "Vacmin", "zDmax", "zLp", "f", "ef", "Vo", "Vf"},
             []<class X>(X Vth_oc, X zRs, X Vacmin, X zDmax, X zLp, X f, X ef, X Vo, X Vf) {
                 return (Vth_oc / zRs - 1.2 * Vacmin * zDmax / zLp / f * 0.5) * zDmax * (1.2 * Vacmin) * ef *
                        reciprocal<X>(100) / (Vo + Vf);
             }),
        step("zBmax", {"zIpeak", "zLp", "zNp", "Ae"},
             []<class X>(X zIpeak, X zLp, X zNp, X Ae) { return 10000000 * zIpeak * zLp / (zNp * Ae); }),
        step("zBmocp", {"zLp", "Vth_oc", "zRs", "zNp", "Ae"}, fluxAtCurrentLimit),
        step("zVds", {"Vacmax", "zVor"}, []<class X>(X Vacmax, X zVor) { return Vacmax * 1.414 + zVor; }),
        step("zVccd", {"Vacmax", "zNp", "zNf", "Vcc"}, flyback::supplyDiodeVoltage),
        step("zVod", {"Vo", "Vf", "Vacmax", "zn"}, flyback::outputDiodeVoltage),
        step("zKrf", {"Vacmin", "zDmax", "zLp", "ef", "Vo", "Vf", "Io", "f"},
             []<class X>(X Vacmin, X zDmax, X zLp, X ef, X Vo, X Vf, X Io, X f) {
                 return (Vacmin * 1.2 * zDmax) * (Vacmin * 1.2 * zDmax) / zLp * ef * reciprocal<X>(200) / (Vo + Vf) /
                        Io / f;
             }),
    }});

    // Checks of the requirements and of both calculations' results. Levels by consequence: an
    // error where no converter can be built so (a requirement that makes no sense, a voltage
    // beyond the switch's rating, a flux density beyond saturation by the margin, a protection
    // that trips in normal operation), a warning where a value has left its safe range but stays
    // within the margin band.
    constexpr auto warning = CheckLevel::warning;
    constexpr auto error = CheckLevel::error;
    const std::string saturation = "engineering practice: common power ferrites (PC40 / N87 class) saturate near "
                                   "390 mT, 3900 Gs, at 100 °C, the parameter saturation; a warning up to the "
                                   "saturation and its margin, beyond them ";
    const std::string fluxLimit = "engineering practice: 3500 Gs (350 mT) leaves a margin to saturation in a hot "
                                  "ferrite core, the parameter fluxLimit; a warning up to the saturation and its "
                                  "margin, beyond them ";
    const std::string slope = "engineering practice: peak-current control in continuous conduction is unstable "
                              "(sub-harmonic oscillation) above a duty cycle of 0.5 without slope compensation; a "
                              "ripple factor within boundaryBand of 1 is boundary mode, the rounding of the chosen "
                              "parts";
    p.checks = {
        // Requirements and chosen parts that no converter can have.
        checks::positive("vacmin-positive", "Vacmin", "lowest mains voltage", "V"),
        checks::positive("vacmax-positive", "Vacmax", "highest mains voltage", "V"),
        checks::ordered("vacmin-vacmax", "Vacmin", "Vacmax", "mains voltage", "V"),
        checks::positive("vacuvp-positive", "Vacuvp", "under-voltage protection point", "V"),
        checks::positive("vo-positive", "Vo", "output voltage", "V"),
        checks::positive("io-positive", "Io", "rated output current", "A"),
        checks::forwardDrop("vf-negative", "Vf"),
        checks::efficiency("ef-range", "ef"),
        checks::positive("vor-positive", "Vor", "reflected voltage", "V"),
        checks::positive("f-positive", "f", "operating frequency", "kHz"),
        checks::positive("bmax-positive", "Bmax", "flux density limit", "Gs"),
        checks::positive("ae-positive", "Ae", "core cross-section", "mm²"),
        checks::positive("vcc-positive", "Vcc", "supply voltage", "V"),
        checks::positive("vthoc-positive", "Vth_oc", "current-limit threshold", "V"),
        checks::positive("krf-positive", "Krf", "ripple factor", ""),
        checks::chosenTurns("znp-turns", "zNp", "primary"),
        checks::chosenTurns("zns-turns", "zNs", "secondary"),
        checks::chosenTurns("znf-turns", "zNf", "feedback winding"),
        checks::positive("zlp-positive", "zLp", "chosen inductance", "mH"),
        checks::positive("zrs-positive", "zRs", "chosen sense resistor", "Ω"),
        checks::positive("zrdown-positive", "zRdown", "chosen lower divider resistor", "kΩ"),
        checks::positive("zrup-positive", "zRup", "chosen upper divider resistor", "kΩ"),
        // Ranges, limits and ratings.
        check("bmocp-saturation", warning, {"Bmocp"}, {"saturation", "saturationMargin"},
              []<class X>(X Bmocp, X saturation, X saturationMargin) {
                  return Bmocp > saturation && Bmocp <= saturation * (1 + saturationMargin / 100);
              },
              "the flux density at the over-current point Bmocp is {Bmocp} Gs, above {saturation} Gs",
              "the core saturates at the current limit when hot: lower Bmax, use a core with a larger Ae, or "
              "lower the over-current point Iocp",
              saturation + "bmocp-saturated"),
        checks::saturated("bmocp-saturated", "Bmocp", "the flux density at the over-current point",
                          "lower Bmax, use a core with a larger Ae, or lower the over-current point Iocp"),
        check("bmax-limit", warning, {"Bmax"}, {"fluxLimit", "saturation", "saturationMargin"},
              []<class X>(X Bmax, X fluxLimit, X saturation, X saturationMargin) {
                  return Bmax >= fluxLimit && Bmax <= saturation * (1 + saturationMargin / 100);
              },
              "the flux density limit Bmax is {Bmax} Gs, at or above {fluxLimit} Gs",
              "lower Bmax below {fluxLimit} Gs; the primary gets more turns", fluxLimit + "bmax-saturated"),
        checks::saturated("bmax-saturated", "Bmax", "the flux density limit",
                          "lower Bmax below {fluxLimit} Gs; the primary gets more turns"),
        check("dmax-ccm", warning, {"Dmax", "Krf"}, {"boundaryBand"},
              []<class X>(X Dmax, X Krf, X boundaryBand) { return Dmax > 0.5 && Krf < 1 - boundaryBand; },
              "the maximum duty cycle Dmax is {Dmax}, above 0.5, in continuous mode (Krf = {Krf})",
              "continuous mode under peak-current control needs slope compensation above a duty cycle of 0.5: "
              "make sure the controller has it, or lower Vor",
              slope),
        check("krf-range", warning, {"Krf"}, {}, []<class X>(X Krf) { return Krf <= 0 || Krf > 1; },
              "the ripple factor Krf is {Krf}, outside (0, 1]",
              "Krf is 1 in discontinuous mode and below 1 in continuous mode; it cannot be zero or negative",
              "the range printed in the caption of Krf (DCM=1, CCM<1)"),
        check("vacuvp-vacmin", warning, {"Vacuvp", "Vacmin"}, {},
              []<class X>(X Vacuvp, X Vacmin) { return Vacuvp >= Vacmin; },
              "the under-voltage protection point Vacuvp = {Vacuvp} V is not below the minimum input voltage "
              "Vacmin = {Vacmin} V",
              "set Vacuvp below Vacmin, or the supply shuts down within its own input range",
              "the protection must not trip within the operating range"),
        check("vovp-vo", error, {"Vovp", "Vo"}, {}, []<class X>(X Vovp, X Vo) { return Vovp <= Vo; },
              "the over-voltage point Vovp = {Vovp} V is not above the output voltage Vo = {Vo} V",
              "set Vovp above Vo (typically 20–30 % above)", "the protection must not trip in normal operation"),
        check("iocp-io", error, {"Iocp", "Io"}, {}, []<class X>(X Iocp, X Io) { return Iocp <= Io; },
              "the over-current point Iocp = {Iocp} A is not above the rated current Io = {Io} A",
              "set Iocp above Io (typically 10–30 % above)", "the protection must not trip at rated load"),
        checks::positiveResistor("rs-positive", "Rs", "sense resistor", "check Vth_oc, Iocp, Io and the peak current"),
        checks::positiveResistor("rdown-positive", "Rdown", "lower divider resistor",
                                 "the supply voltage at over-voltage (Vauxovp) must exceed 3 V"),
        checks::positiveResistor("rup-positive", "Rup", "upper divider resistor",
                                 "Rdown must exceed 10 kΩ (3 V over the 0.3 mA of the divider)"),
        checks::atLeastOneTurn("np-turns", "Np", "primary"),
        checks::atLeastOneTurn("ns-turns", "Ns", "secondary"),
        checks::atLeastOneTurn("nf-turns", "Nf", "feedback winding"),
        checks::switchStress("vmosds-rating", "Vmosds", "the switch's reverse voltage", "vmosds-over-rating"),
        checks::switchOverRating("vmosds-over-rating", "Vmosds", "the switch's reverse voltage"),
        check("zbmax-limit", warning, {"zBmax"}, {"fluxLimit", "saturation", "saturationMargin"},
              []<class X>(X zBmax, X fluxLimit, X saturation, X saturationMargin) {
                  return zBmax >= fluxLimit && zBmax <= saturation * (1 + saturationMargin / 100);
              },
              "the chosen parts give a flux density zBmax of {zBmax} Gs at rated current, at or above {fluxLimit} "
              "Gs",
              "add primary turns (zNp) or lower the inductance zLp", fluxLimit + "zbmax-saturated"),
        checks::saturated("zbmax-saturated", "zBmax", "the flux density with the chosen parts at rated current",
                          "add primary turns (zNp) or lower the inductance zLp"),
        check("zbmocp-saturation", warning, {"zBmocp"}, {"saturation", "saturationMargin"},
              []<class X>(X zBmocp, X saturation, X saturationMargin) {
                  return zBmocp > saturation && zBmocp <= saturation * (1 + saturationMargin / 100);
              },
              "the chosen parts give a flux density zBmocp of {zBmocp} Gs at the current limit, above {saturation} "
              "Gs",
              "add primary turns (zNp), lower the inductance zLp or raise the sense resistor zRs",
              saturation + "zbmocp-saturated"),
        checks::saturated("zbmocp-saturated", "zBmocp", "the flux density with the chosen parts at the current limit",
                          "add primary turns (zNp), lower the inductance zLp or raise the sense resistor zRs"),
        check("zdmax-ccm", warning, {"zDmax", "zKrf"}, {"boundaryBand"},
              []<class X>(X zDmax, X zKrf, X boundaryBand) { return zDmax > 0.5 && zKrf < 1 - boundaryBand; },
              "the chosen parts give a maximum duty cycle zDmax of {zDmax}, above 0.5, in continuous mode "
              "(zKrf = {zKrf})",
              "continuous mode under peak-current control needs slope compensation above a duty cycle of 0.5",
              slope),
        check("ziocp-io", error, {"zIocp", "Io"}, {}, []<class X>(X zIocp, X Io) { return zIocp <= Io; },
              "the chosen parts give an over-current point zIocp of {zIocp} A, not above the rated current Io = "
              "{Io} A",
              "the supply shuts down at rated load: lower the sense resistor zRs (the current limit is inversely "
              "proportional to it), or let choose fill the chosen parts",
              "the protection must not trip at rated load"),
        checks::switchStress("zvds-rating", "zVds", "the switch's reverse voltage with the chosen parts",
                             "zvds-over-rating"),
        checks::switchOverRating("zvds-over-rating", "zVds", "the switch's reverse voltage with the chosen parts"),
    };
    // clang-format on
    p.chooseParts = chooseSsrParts;
    p.buildRecipe = ssrBuildRecipe;

    // Vor has no range in its caption: the sweep spans as much as the usual range of reflected
    // voltages.
    p.report.sweep = {
        "Vor",
        0,
        0,
        40,
        41,
        "40 V centred on this design's own Vor, as wide as the 60–100 V range commonly advised for "
        "the reflected voltage",
        {"Ipeak", "Np", "Vmosds"},
        "Vmosds"};
    p.report.flux = {{"Bmax", "designed"},
                     {"Bmocp", "at the over-current point"},
                     {"zBmax", "verified"},
                     {"zBmocp", "verified, at the over-current point"}};
    p.report.fluxLimits = {{"fluxLimit", "bmax-limit", "flux limit"},
                           {"saturation", "bmocp-saturation", "saturation"}};
    // The verification keeps f and gives the ripple factor instead of a frequency.
    p.report.deviations = {{"n", "zn", "turns ratio"},
                           {"Ipeak", "zIpeak", "peak primary current"},
                           {"Lp", "zLp", "primary inductance"},
                           {"Iocp", "zIocp", "over-current point"},
                           {"Krf", "zKrf", "ripple factor"}};

    p.finish();
    return p;
}

} // namespace

const PageSpec& ssrPage() {
    static const PageSpec page = makeSsr();
    return page;
}

} // namespace varnesk
