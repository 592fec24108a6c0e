// The PSR (primary-side regulation) calculator: its fields, clear list, chains, checks, parts
// rule and report plan. Its form is drawn by pagepsrlayout.cpp.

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

// The line-loss compensation resistor in kΩ for a compensation voltage Vocc, and the upper
// resistor of the feedback divider; the design and the verification share them.
constexpr auto lineLossResistor = []<class X>(X Vo, X Vocc) { return (2315 * Vo / Vocc - 28000) * 0.001; };
constexpr auto upperDividerResistor = []<class X>(X Vo, X Vf, X Nf, X Vref, X Ns, X Rdown) {
    return ((Vo + Vf) * Nf / Vref / Ns - 1) * Rdown;
};

// Buildable parts for the verification panel from the design results:
// - turns: the fewest whole secondary turns zNs whose primary zNp = round(n × zNs) is at least
//   Np, so the flux stays at or below Bm; more secondary turns while the chosen parts would
//   still exceed Bm (zBm as the verification computes it); zNf the whole turns (at least 1)
//   nearest to the design's Nf for zNs secondary turns;
// - zLp: Lp to 3 significant digits;
// - zRs: the E96 value at or above the design's Rs for the actual turns ratio zn, the one that
//   puts the constant-current point at Io. A larger resistor limits the peak current lower, so
//   the current and the flux never exceed what the design allows; the constant-current point
//   comes out low by about one E96 step (2.5 %);
// - zRdown: the E96 value nearest to Rdown.
void choosePsrParts(PartsChooser& c) {
    // Every text the rule reads, so that an unreadable one stops it naming its field.
    for (const char* name :
         {"n", "Np", "Lp", "Rdown", "Vo", "Vf", "Vcc", "Io", "Vthoc", "Kt", "C", "Ae", "Bm"})
        c.read(name);
    const double Bm = c.read("Bm");
    const double zLp = c.chooseInductance();
    double zRs = 0;
    const parts::TurnsFound found = c.searchTurns([&] {
        // The design's sense resistor for the actual turns ratio.
        c.tryText("n", "zn");
        c.computeFor("zRs", "design", "Ipeak");
        zRs = parts::e96AtOrAbove(c.computeFor("zRs", "design", "Rs"));
        if (!(zRs > 0))
            c.fail("zRs", "no sense resistor puts the constant-current point at Io");
        c.trySet("zRs", zRs);
        c.computeFor("zNs", "verify", "zIpeak");
        return c.computeFor("zNs", "verify", "zBm") <= Bm;
    });
    c.chooseTurns(found, "zBm", "Bm");
    c.choose("zLp", zLp);
    c.choose("zRs", zRs);
    c.chooseNearestResistor("zRdown", "Rdown");
}

// What the transformer build reads of the page and the currents it works out: the switch turns off at
// the peak current zIpeak, and the converter runs discontinuous, every period from zero.
// One operating point of the input range: the switch turns off at the peak current zIpeak, and
// the controller sets the frequency that passes the power through the transformer, every period
// from zero while the period leaves room for it.
std::vector<Step> psrPointSteps(const PointNamer& at) {
    return {
        step(at("Ipk"), {"zIpeak"}, []<class X>(X zIpeak) { return zIpeak; }),
        step(at("fHz"), {"Pt", "Lph", at("Ipk")},
             []<class X>(X Pt, X Lp, X Ipk) { return 2 * Pt / (Lp * Ipk * Ipk); }),
        step(at("Iv"), {at("Ipk")}, []<class X>(X Ipk) { return 0 * Ipk; }),
        step(at("D"), {"Lph", at("Ipk"), at("fHz"), at("V")},
             []<class X>(X Lp, X Ipk, X f, X V) { return Lp * Ipk * f / V; }),
        step(at("Ds"), {"Lph", at("Ipk"), at("fHz"), "Vr"},
             []<class X>(X Lp, X Ipk, X f, X Vr) { return Lp * Ipk * f / Vr; }),
        // The controller cannot hold the peak where the on-time and the demagnetisation fill more than
        // the period: the next period starts before the flux is back at zero, in continuous mode. The
        // build's continuous-mode check reads the same D + Ds > 1.
        step(at("ccm"), {at("D"), at("Ds")},
             []<class X>(X D, X Ds) { return min(1, max(0, ceil(D + Ds - 1))); }),
    };
}

const BuildRecipe& psrBuildRecipe() {
    static const BuildRecipe recipe{
        {"ACVmin", "zIpeak", "zNp", "zNs", "zNf", "zLp", "zf", "zIo", "zBm", "Vo", "ACVmax", "Io", "Vf",
         "efficiency", "zLg"},
        {
            step("Vbus", {"ACVmin"}, []<class X>(X ACVmin) { return 1.2 * ACVmin; }),
            step("Ipk", {"zIpeak"}, []<class X>(X zIpeak) { return zIpeak; }),
            step("Nps", {"zNp", "zNs"}, []<class X>(X zNp, X zNs) { return zNp / zNs; }),
            // f in kHz times L in mH needs no factor.
            step("D", {"zf", "zLp", "Ipk", "Vbus"},
                 []<class X>(X zf, X zLp, X Ipk, X Vbus) { return zf * zLp * Ipk / Vbus; }),
            step("Iprms", {"Ipk", "D"}, []<class X>(X Ipk, X D) { return Ipk * sqrt(D / 3); }),
            step("Isp", {"Nps", "Ipk"}, []<class X>(X Nps, X Ipk) { return Nps * Ipk; }),
            step("Ds", {"zIo", "Isp"}, []<class X>(X zIo, X Isp) { return 2 * zIo / Isp; }),
            step("Isrms", {"Isp", "Ds"}, []<class X>(X Isp, X Ds) { return Isp * sqrt(Ds / 3); }),
            step("Icrms", {"Isrms", "zIo"},
                 []<class X>(X Isrms, X zIo) { return sqrt(Isrms * Isrms - zIo * zIo); }),
            step("Iarms", {"Icc"}, []<class X>(X Icc) { return Icc / 1000; }),
        },
        "zf",
        "zBm",
        "zIo",
        // The flux swings from zero to its peak.
        step("dB", {"Bpk"}, []<class X>(X Bpk) { return Bpk; }),
        {check(
            "build-continuous", CheckLevel::error, {"D", "Ds"}, {},
            []<class X>(X D, X Ds) { return D + Ds > 1; },
            "D + Ds is {D} + {Ds}, above 1: at the lowest input voltage the converter runs in continuous "
            "mode, which primary-side regulation cannot sense",
            "leave time to demagnetise: a lower inductance or frequency shortens the on-time, a higher "
            "reflected voltage (turns ratio) the demagnetisation",
            "primary-side regulation reads the output on the auxiliary winding at the end of "
            "demagnetisation, so the on-time and the demagnetisation must fit in one period")},
        "ACVmin",
        "ACVmax",
        "Vo",
        "Io",
        "Vf",
        "efficiency",
        "zLg",
        psrPointSteps,
        {},
        true,
        &flybackStage(),
    };
    return recipe;
}

PageSpec makePsr() {
    PageSpec p;
    p.key = "psr";
    p.title = "PSR";

    using A = Area;
    // One row a field, a step, a check: the tables keep their hand-made layout.
    // clang-format off
    p.fields = {
        // Input panel.
        {"ACVmin", "最小输入电压：(Vacmin)", "Vac", "90", in, A::panel1, 1, "lowest mains input voltage (AC)",
         "Minimum input voltage: (Vacmin)"},
        {"ACVmax", "最大输入电压：(Vacmax)", "Vac", "264", in, A::panel1, 2, "highest mains input voltage (AC)",
         "Maximum input voltage: (Vacmax)"},
        {"Vo", "输出恒压点：(Vo)", "V", "26.5", in, A::panel1, 3, "output voltage in constant-voltage operation",
         "Output voltage (CV): (Vo)"},
        {"Io", "输出恒流点：(Io)", "A", "0.45", in, A::panel1, 4, "output current in constant-current operation",
         "Output current (CC): (Io)"},
        {"efficiency", "转换效率：(η)", "%", "85", in, A::panel1, 5, "conversion efficiency, in per cent",
         "Efficiency: (η)"},
        {"f", "工作频率：( f )", "KHz", "44", in, A::panel1, 6, "operating (switching) frequency",
         "Operating frequency: ( f )"},
        {"Vf", "输出二极管压降：(Vf)", "V", "0.1", in, A::panel1, 7, "forward drop of the output diode",
         "Output diode drop: (Vf)"},
        {"Vor", "反射电压：(Vor:60V~100V)", "V", "85", in, A::panel1, 8, "reflected voltage",
         "Reflected voltage: (Vor:60V~100V)"},
        {"Bm", "最大磁通密度：(Bmax<3500)", "Gs", "3300", in, A::panel1, 9, "largest flux density",
         "Maximum flux density: (Bmax<3500)"},
        {"Ae", "磁芯中柱面积：(Ae)", "mm", "35", in, A::panel1, 10, "cross-section of the core centre leg",
         "Core centre-leg area: (Ae)", {}, "2"},
        {"Vcc", "供电电压：(Vcc)", "V", "15", in, A::panel1, 11, "supply voltage of the controller",
         "Supply voltage: (Vcc)"},
        {"Vthoc", "限流阈值电压：(Vth_oc)", "V", "0.75", in, A::panel1, 12, "threshold voltage of the current limit",
         "Current-limit threshold: (Vth_oc)"},
        {"Kt", "退磁倍数：(1/K:常规IC:2倍)", "", "2", in, A::panel1, 13, "demagnetisation multiple 1/K",
         "Demag. multiple: (1/K:usual IC:2×)"},
        {"Vref", "基准电压：(Vref)", "V", "4.05", in, A::panel1, 14, "reference voltage",
         "Reference voltage: (Vref)"},
        {"C", "恒流耦合系数：(C:0.75~0.95)", "", "0.9", in, A::panel1, 15,
         "coupling coefficient of the constant-current regulation", "CC coupling factor: (C:0.75~0.95)"},
        // Result panel; its rows 13 and 14 are inputs.
        {"n", "初次级匝比：(n)", "", "0", res, A::panel2, 1, "primary-to-secondary turns ratio",
         "Turns ratio: (n)"},
        {"Ipeak", "初级峰值电流：(Ipeak)", "A", "0", res, A::panel2, 2, "peak primary current",
         "Peak primary current: (Ipeak)"},
        {"Rs", "限流电阻：(Rs)", "Ω", "0", res, A::panel2, 3, "current-sense (current-limit) resistor",
         "Current-limit resistor: (Rs)"},
        {"Lp", "初级电感量：(Lp)", "mH", "0", res, A::panel2, 4, "primary inductance", "Primary inductance: (Lp)"},
        {"Np", "初级圈数：(Np)", "T", "0", res, A::panel2, 5, "primary turns", "Primary turns: (Np)"},
        {"Ns", "次级圈数：(Ns)", "T", "0", res, A::panel2, 6, "secondary turns", "Secondary turns: (Ns)"},
        {"Nf", "反馈圈数：(Nf)", "T", "0", res, A::panel2, 7, "feedback winding turns", "Feedback turns: (Nf)"},
        {"Vmosds", "开关管反向电压平台：(Vmosds)", "V", "0", res, A::panel2, 8,
         "plateau of the reverse voltage across the switching transistor",
         "Switch voltage plateau: (Vmosds)"},
        {"Vccd", "Vcc二极管反向电压平台：(Vcc_d)", "V", "0", res, A::panel2, 9,
         "plateau of the reverse voltage across the Vcc diode", "Vcc diode voltage plateau: (Vcc_d)"},
        {"Vod", "输出二极管反向电压平台：(Vo_d)", "V", "0", res, A::panel2, 10,
         "plateau of the reverse voltage across the output diode", "Output diode plateau: (Vo_d)"},
        {"Rocc", "线损补偿电阻：(Rocc)", "KΩ", "0", res, A::panel2, 11, "line-loss compensation resistor",
         "Line-drop comp. resistor: (Rocc)"},
        {"Rup", "反馈上分压电阻：(Rup)", "KΩ", "0", res, A::panel2, 12, "upper resistor of the feedback divider",
         "Upper feedback resistor: (Rup)"},
        {"Rdown", "反馈下分压电阻：(20K~100K)", "KΩ", "56", in, A::panel2, 13,
         "lower resistor of the feedback divider", "Lower feedback resistor: (20K~100K)"},
        {"Vocc", "线损补偿电压：(Vocc)", "V", "0.15", in, A::panel2, 14, "line-loss compensation voltage",
         "Line-drop comp. voltage: (Vocc)"},
        {"Lg", "磁芯气隙长度：(Lg)", "mm", "0", res, A::panel2, 15, "air-gap length of the core",
         "Core air gap: (Lg)"},
        // Verification panel, left column; its rows 7 to 9 are results.
        {"zNp", "选定的初级圈数：(zNp)", "T", "96", in, A::panel4Left, 1, "primary turns chosen",
         "Chosen primary turns: (zNp)"},
        {"zNs", "选定的次级圈数：(zNs)", "T", "30", in, A::panel4Left, 2, "secondary turns chosen",
         "Chosen secondary turns: (zNs)"},
        {"zNf", "选定的反馈圈数：(zNf)", "T", "17", in, A::panel4Left, 3, "feedback winding turns chosen",
         "Chosen feedback turns: (zNf)"},
        {"zLp", "选定的初级电感：(zLp)", "mH", "1.6", in, A::panel4Left, 4, "primary inductance chosen",
         "Chosen inductance: (zLp)"},
        {"zRs", "选定的限流电阻：(zRs)", "Ω", "1.2", in, A::panel4Left, 5, "current-sense resistor chosen",
         "Chosen sense resistor: (zRs)"},
        {"zRdown", "反馈下分压电阻：(20K~100K)", "KΩ", "56", in, A::panel4Left, 6,
         "lower resistor of the feedback divider chosen", "Lower resistor: (20K~100K)"},
        {"zRup", "反馈上分压电阻：(zRup)", "KΩ", "0", res, A::panel4Left, 7, "upper resistor of the feedback divider",
         "Upper resistor: (zRup)"},
        {"zRocc", "线损补偿电阻：(zRocc)", "KΩ", "0", res, A::panel4Left, 8, "line-loss compensation resistor",
         "Comp. resistor: (zRocc)"},
        {"zLg", "磁芯气隙长度：（zLg）", "mm", "0", res, A::panel4Left, 9, "air-gap length of the core",
         "Core air gap: (zLg)"},
        // Verification panel, right column.
        {"zn", "实际初次级匝比：(zn)", "", "0", res, A::panel4Right, 1, "actual turns ratio",
         "Actual turns ratio: (zn)"},
        {"zVor", "实际反射电压：(zVor)", "V", "0", res, A::panel4Right, 2, "actual reflected voltage",
         "Actual reflected voltage: (zVor)"},
        {"zIpeak", "实际初级峰值电流：(zIpeak)", "A", "0", res, A::panel4Right, 3, "actual peak primary current",
         "Actual peak current: (zIpeak)"},
        {"zIo", "实际恒流点：(zIo)", "A", "0", res, A::panel4Right, 4,
         "actual output current in constant-current operation", "Actual CC current: (zIo)"},
        {"zf", "实际工作频率：(zf )", "KHz", "0", res, A::panel4Right, 5, "actual operating frequency",
         "Actual frequency: (zf )"},
        {"zBm", "实际使用B值：(zBmax)", "Gs", "0", res, A::panel4Right, 6, "flux density actually in use",
         "Flux density in use: (zBmax)"},
        {"zVds", "开关管反向电压：(zVds)", "V", "0", res, A::panel4Right, 7,
         "reverse voltage across the switching transistor", "Switch reverse voltage: (zVds)"},
        {"zVccd", "Vcc二极管反向电压：(zVccd)", "V", "0", res, A::panel4Right, 8, "reverse voltage across the Vcc diode",
         "Vcc diode voltage: (zVccd)"},
        {"zVod", "输出二极管反向电压：(zVod)", "V", "0", res, A::panel4Right, 9,
         "reverse voltage across the output diode", "Output diode voltage: (zVod)"},
    };

    // Every field of the input panel but C, every field of the result panel but Lg; nothing
    // of the verification panel.
    p.clearList = {"ACVmin", "ACVmax", "Vo",   "Io",  "efficiency", "f",   "Vf",  "Vor", "Bm",  "Ae",
                   "Vcc",    "Vthoc",  "Kt",   "Vref", "n",         "Ipeak", "Rs", "Lp",  "Np",  "Ns",
                   "Nf",     "Rocc",   "Rup",  "Rdown", "Vccd",     "Vod", "Vmosds", "Vocc"};

    // Design. Results of earlier steps are operands like any input: read back from their
    // 15-digit texts. 0.01 and 0.001 are multiplications by the doubles, not divisions.
    p.chains.push_back(Chain{"design", {
        step("n", {"Vor", "Vo", "Vf"}, []<class X>(X Vor, X Vo, X Vf) { return Vor / (Vo + Vf); }),
        step("Ipeak", {"Io", "Kt", "n", "C"}, []<class X>(X Io, X Kt, X n, X C) { return 2 * Io * Kt / n / C; }),
        step("Rs", {"Vthoc", "Ipeak"}, []<class X>(X Vthoc, X Ipeak) { return Vthoc / Ipeak; }),
        step("Lp", {"Vo", "Io", "f", "Ipeak", "efficiency"}, []<class X>(X Vo, X Io, X f, X Ipeak, X efficiency) {
            // With f in kHz the result is in mH.
            return (2 * Vo * Io) / (0.01 * f * Ipeak * Ipeak * efficiency);
        }),
        step("Np", {"Ipeak", "Lp", "Ae", "Bm"}, []<class X>(X Ipeak, X Lp, X Ae, X Bm) {
            // mH, mm² and gauss: 1e-3 / (1e-6 * 1e-4) = 1e7.
            return (10000000 * Ipeak * Lp) / (Ae * Bm);
        }),
        step("Ns", {"Np", "n"}, []<class X>(X Np, X n) { return Np / n; }),
        step("Nf", {"Vcc", "Ns", "Vo", "Vf"}, []<class X>(X Vcc, X Ns, X Vo, X Vf) { return (Vcc * Ns) / (Vo + Vf); }),
        step("Vmosds", {"ACVmax", "Vor"}, []<class X>(X ACVmax, X Vor) { return 1.414 * ACVmax + Vor; }),
        step("Vccd", {"ACVmax", "Np", "Nf", "Vcc"}, flyback::supplyDiodeVoltage),
        step("Vod", {"Vo", "Vf", "ACVmax", "n"}, flyback::outputDiodeVoltage),
        step("Rocc", {"Vo", "Vocc"}, lineLossResistor),
        step("Rup", {"Vo", "Vf", "Nf", "Vref", "Ns", "Rdown"}, upperDividerResistor),
        step("Lg", {"Ae", "Np", "Lp"}, flyback::airGap),
    }});

    // Verification: the chosen parts of the verification panel with inputs of the input
    // panel; no result of the design.
    p.chains.push_back(Chain{"verify", {
        step("zRup", {"Vo", "Vf", "zNf", "Vref", "zNs", "zRdown"}, upperDividerResistor),
        step("zRocc", {"Vo", "Vocc"}, lineLossResistor),
        step("zLg", {"Ae", "zNp", "zLp"}, flyback::airGap),
        step("zn", {"zNp", "zNs"}, []<class X>(X zNp, X zNs) { return zNp / zNs; }),
        step("zVor", {"Vo", "Vf", "zn"}, []<class X>(X Vo, X Vf, X zn) { return (Vo + Vf) * zn; }),
        step("zIpeak", {"Vthoc", "zRs"}, []<class X>(X Vthoc, X zRs) { return Vthoc / zRs; }),
        step("zIo", {"zIpeak", "zn", "C", "Kt"}, []<class X>(X zIpeak, X zn, X C, X Kt) { return (zIpeak * zn * C) / (2 * Kt); }),
        step("zf", {"Vo", "zIo", "zLp", "zIpeak", "efficiency"}, []<class X>(X Vo, X zIo, X zLp, X zIpeak, X efficiency) {
            // Four successive divisions; 200 is 2 × 100, the 100 for the per cent.
            return 200 * Vo * zIo / zLp / zIpeak / zIpeak / efficiency;
        }),
        step("zBm", {"zIpeak", "zLp", "zNp", "Ae"},
             []<class X>(X zIpeak, X zLp, X zNp, X Ae) { return (10000000 * zIpeak * zLp) / (zNp * Ae); }),
        step("zVds", {"ACVmax", "zVor"}, []<class X>(X ACVmax, X zVor) { return ACVmax * 1.414 + zVor; }),
        step("zVccd", {"ACVmax", "zNp", "zNf", "Vcc"}, flyback::supplyDiodeVoltage),
        step("zVod", {"Vo", "Vf", "ACVmax", "zn"}, flyback::outputDiodeVoltage),
    }});

    // Checks of the requirements and of both calculations' results. Levels by consequence: an
    // error where no converter can be built so (a requirement that makes no sense, a voltage
    // beyond the switch's rating, a flux density beyond saturation by the margin), a warning
    // where a value has left its safe range but stays within the margin band.
    constexpr auto warning = CheckLevel::warning;
    constexpr auto error = CheckLevel::error;
    const std::string_view vorCaption = "the range printed in the caption of Vor (60V~100V)";
    const std::string vorRange = std::string(vorCaption) + ", the parameters vorLowest and vorHighest";
    p.checks = {
        // Requirements and chosen parts that no converter can have.
        checks::positive("acvmin-positive", "ACVmin", "lowest mains voltage", "V"),
        checks::positive("acvmax-positive", "ACVmax", "highest mains voltage", "V"),
        checks::ordered("acvmin-acvmax", "ACVmin", "ACVmax", "mains voltage", "V"),
        checks::positive("vo-positive", "Vo", "output voltage", "V"),
        checks::positive("io-positive", "Io", "output current", "A"),
        checks::efficiency("efficiency-range", "efficiency"),
        checks::positive("f-positive", "f", "operating frequency", "kHz"),
        checks::forwardDrop("vf-negative", "Vf"),
        checks::positive("vor-positive", "Vor", "reflected voltage", "V"),
        checks::positive("bm-positive", "Bm", "flux density limit", "Gs"),
        checks::positive("ae-positive", "Ae", "core cross-section", "mm²"),
        checks::positive("vcc-positive", "Vcc", "supply voltage", "V"),
        checks::positive("vthoc-positive", "Vthoc", "current-limit threshold", "V"),
        checks::positive("kt-positive", "Kt", "demagnetisation multiple", ""),
        checks::positive("vref-positive", "Vref", "reference voltage", "V"),
        checks::positive("c-positive", "C", "coupling coefficient", ""),
        checks::positive("rdown-positive", "Rdown", "lower divider resistor", "kΩ"),
        checks::positive("vocc-positive", "Vocc", "line-loss compensation voltage", "V"),
        checks::chosenTurns("znp-turns", "zNp", "primary"),
        checks::chosenTurns("zns-turns", "zNs", "secondary"),
        checks::chosenTurns("znf-turns", "zNf", "feedback winding"),
        checks::positive("zlp-positive", "zLp", "chosen inductance", "mH"),
        checks::positive("zrs-positive", "zRs", "chosen sense resistor", "Ω"),
        checks::positive("zrdown-positive", "zRdown", "chosen lower divider resistor", "kΩ"),
        // Ranges, limits and ratings.
        check("vor-range", warning, {"Vor"}, {"vorLowest", "vorHighest"},
              []<class X>(X Vor, X vorLowest, X vorHighest) { return Vor < vorLowest || Vor > vorHighest; },
              "the reflected voltage Vor is {Vor} V, outside {vorLowest}–{vorHighest} V",
              "a lower Vor lowers the switch's voltage but raises the peak current and the output diode's "
              "reverse voltage; a higher one does the opposite: keep Vor within {vorLowest}–{vorHighest} V",
              vorRange),
        check("bm-limit", warning, {"Bm"}, {"fluxLimit", "saturation", "saturationMargin"},
              []<class X>(X Bm, X fluxLimit, X saturation, X saturationMargin) {
                  return Bm >= fluxLimit && Bm <= saturation * (1 + saturationMargin / 100);
              },
              "the flux density limit Bm is {Bm} Gs, at or above {fluxLimit} Gs",
              "lower Bm below {fluxLimit} Gs so that the core stays out of saturation when hot; the primary gets "
              "more turns",
              "the limit printed in the caption of Bm (Bmax<3500), the parameter fluxLimit; a warning up to the "
              "saturation and its margin, beyond them bm-saturated"),
        checks::saturated("bm-saturated", "Bm", "the flux density limit",
                          "lower Bm below {fluxLimit} Gs; the primary gets more turns"),
        check("c-range", warning, {"C"}, {}, []<class X>(X C) { return C < 0.75 || C > 0.95; },
              "the coupling coefficient C is {C}, outside 0.75–0.95",
              "take the constant-current coupling coefficient from the controller's data sheet, within 0.75–0.95",
              "the range printed in the caption of C (C:0.75~0.95)"),
        check("rdown-range", warning, {"Rdown"}, {"rdownLowest", "rdownHighest"},
              []<class X>(X Rdown, X rdownLowest, X rdownHighest) {
                  return Rdown < rdownLowest || Rdown > rdownHighest;
              },
              "the lower divider resistor Rdown is {Rdown} kΩ, outside {rdownLowest}–{rdownHighest} kΩ",
              "choose Rdown within {rdownLowest}–{rdownHighest} kΩ: a smaller one wastes power in the divider, a "
              "larger one makes the feedback input sensitive to noise and leakage",
              "the range printed in the caption of Rdown (20K~100K), the parameters rdownLowest and rdownHighest"),
        check("zrdown-range", warning, {"zRdown"}, {"rdownLowest", "rdownHighest"},
              []<class X>(X zRdown, X rdownLowest, X rdownHighest) {
                  return zRdown < rdownLowest || zRdown > rdownHighest;
              },
              "the chosen lower divider resistor zRdown is {zRdown} kΩ, outside {rdownLowest}–{rdownHighest} kΩ",
              "choose zRdown within {rdownLowest}–{rdownHighest} kΩ",
              "the range printed in the caption of zRdown (20K~100K), the parameters rdownLowest and rdownHighest"),
        check("rocc-positive", error, {"Rocc", "Vocc", "Vo"}, {}, []<class X>(X Rocc, X, X) { return Rocc <= 0; },
              "Rocc is {Rocc} kΩ: the line-loss compensation voltage Vocc = {Vocc} V is too large for Vo = {Vo} V",
              "lower Vocc below Vo × 2315 / 28000 so that the compensation resistor comes out positive",
              "a resistor that can be fitted has a positive value"),
        check("zrocc-positive", error, {"zRocc", "Vocc", "Vo"}, {}, []<class X>(X zRocc, X, X) { return zRocc <= 0; },
              "zRocc is {zRocc} kΩ: the line-loss compensation voltage Vocc = {Vocc} V is too large for Vo = {Vo} V",
              "lower Vocc below Vo × 2315 / 28000 so that the compensation resistor comes out positive",
              "a resistor that can be fitted has a positive value"),
        checks::positiveResistor("rup-positive", "Rup", "upper divider resistor",
                                 "the feedback winding's voltage must exceed Vref: check Vref, Vcc and the turns"),
        checks::positiveResistor("zrup-positive", "zRup", "chosen upper divider resistor",
                                 "the feedback winding's voltage must exceed Vref: raise zNf or lower zNs"),
        checks::atLeastOneTurn("np-turns", "Np", "primary"),
        checks::atLeastOneTurn("ns-turns", "Ns", "secondary"),
        checks::atLeastOneTurn("nf-turns", "Nf", "feedback winding"),
        checks::positiveGap("lg-positive", "Lg"),
        checks::positiveGap("zlg-positive", "zLg"),
        checks::switchStress("vmosds-rating", "Vmosds", "the switch's reverse-voltage plateau", "vmosds-over-rating"),
        checks::switchOverRating("vmosds-over-rating", "Vmosds", "the switch's reverse-voltage plateau"),
        checks::switchStress("zvds-rating", "zVds", "the switch's reverse voltage with the chosen parts",
                             "zvds-over-rating"),
        checks::switchOverRating("zvds-over-rating", "zVds", "the switch's reverse voltage with the chosen parts"),
        check("zbm-limit", warning, {"zBm", "Bm"}, {"saturation", "saturationMargin"},
              []<class X>(X zBm, X Bm, X saturation, X saturationMargin) {
                  return zBm > Bm && zBm <= saturation * (1 + saturationMargin / 100);
              },
              "the chosen parts give a flux density zBm of {zBm} Gs, above the limit Bm = {Bm} Gs",
              "add primary turns (zNp), lower the inductance zLp or raise the sense resistor zRs",
              "the design's own flux limit Bm; a warning up to the saturation and its margin, beyond them "
              "zbm-saturated"),
        checks::saturated("zbm-saturated", "zBm", "the flux density with the chosen parts",
                          "add primary turns (zNp), lower the inductance zLp or raise the sense resistor zRs"),
        check("zio-deviation", warning, {"zIo", "Io"}, {"ccTolerance"},
              []<class X>(X zIo, X Io, X ccTolerance) {
                  return zIo < (1 - ccTolerance / 100) * Io || zIo > (1 + ccTolerance / 100) * Io;
              },
              "the chosen parts give a constant-current point zIo of {zIo} A, more than {ccTolerance} % from Io = "
              "{Io} A",
              "adjust the sense resistor zRs (the current is inversely proportional to it) or the turns ratio",
              "engineering practice: a constant-current point within ±5 % of its target, the parameter ccTolerance"),
        check("zf-deviation", warning, {"zf", "f"}, {"frequencyTolerance"},
              []<class X>(X zf, X f, X frequencyTolerance) {
                  return zf < (1 - frequencyTolerance / 100) * f || zf > (1 + frequencyTolerance / 100) * f;
              },
              "the chosen parts give a frequency zf of {zf} kHz, more than {frequencyTolerance} % from f = {f} kHz",
              "adjust the inductance zLp: the frequency is inversely proportional to it",
              "engineering practice: the frequency within ±10 % of the one the transformer is designed for, the "
              "parameter frequencyTolerance"),
        check("zvor-range", warning, {"zVor"}, {"vorLowest", "vorHighest"},
              []<class X>(X zVor, X vorLowest, X vorHighest) { return zVor < vorLowest || zVor > vorHighest; },
              "the chosen turns give a reflected voltage zVor of {zVor} V, outside {vorLowest}–{vorHighest} V",
              "choose turns whose ratio zNp / zNs brings the reflected voltage within {vorLowest}–{vorHighest} V",
              vorRange),
    };
    // clang-format on
    p.chooseParts = choosePsrParts;
    p.buildRecipe = psrBuildRecipe;

    // The range printed in the caption of Vor, the default range of its checks.
    p.report.sweep = {"Vor",
                      checkParameter("vorLowest").defaultValue,
                      checkParameter("vorHighest").defaultValue,
                      0,
                      41,
                      vorCaption,
                      {"Ipeak", "Np", "Vmosds"},
                      "Vmosds"};
    p.report.flux = {{"Bm", "designed"}, {"zBm", "verified"}};
    p.report.fluxLimits = {{"fluxLimit", "bm-limit", "flux limit"}};
    p.report.deviations = {{"n", "zn", "turns ratio"},
                           {"Ipeak", "zIpeak", "peak primary current"},
                           {"Lp", "zLp", "primary inductance"},
                           {"Io", "zIo", "constant-current point"},
                           {"f", "zf", "frequency"}};

    p.finish();
    return p;
}

} // namespace

const PageSpec& psrPage() {
    static const PageSpec page = makePsr();
    return page;
}

} // namespace varnesk
