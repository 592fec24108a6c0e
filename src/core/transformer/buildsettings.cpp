/*
 * Converts the insulation and arrangement choices to and from their short names, and holds two
 * tables that tie a setting's name, unit, wording and range to the member of BuildSettings that
 * stores it. Callers walk a table and reach the value through the member pointer, as in
 * settings.*p.value, so one entry serves the sheet's fields, their texts and the options alike.
 * The tables are constant and built on first use; no call depends on another having come before.
 */
#include "transformer/buildsettings.h"

#include "number/numbertext.h"

namespace varnesk {

// A two-way choice: whatever is not tiw comes out as "margin", so a further enumerator needs a
// branch here and in insulationFromName.
std::string_view insulationName(Insulation insulation) {
    return insulation == Insulation::tiw ? "tiw" : "margin";
}

// The match is exact, case included: "tiw" is found, "TIW" is not. An unknown name gives no value,
// which leaves the fallback or the error to the caller.
std::optional<Insulation> insulationFromName(std::string_view name) {
    if (name == "margin")
        return Insulation::margin;
    if (name == "tiw")
        return Insulation::tiw;
    return std::nullopt;
}

// Falls back to "ps" for any value but psp. The names must stay those that arrangementFromName
// accepts, or a name written by one is refused by the other.
std::string_view arrangementName(Arrangement arrangement) {
    return arrangement == Arrangement::psp ? "psp" : "ps";
}

// The inverse of arrangementName for its two names; anything else gives no value rather than a
// default arrangement.
std::optional<Arrangement> arrangementFromName(std::string_view name) {
    if (name == "ps")
        return Arrangement::ps;
    if (name == "psp")
        return Arrangement::psp;
    return std::nullopt;
}

// The span refers to a static array, so it stays valid to the end of the program and callers may
// keep it. The order of the entries is the order in which a walk writes or lists them; the sheet
// looks its fields up by name, so reordering changes no calculation.
std::span<const BuildParameter> buildParameters() {
    // An entry's name is also the name of a sheet quantity that the build's steps and checks read:
    // J in the needed wire diameters, Z in the transformer's power, kc in the clamp voltage.
    // Renaming one means renaming it there too. The ranges matter to the formulas: J divides, so
    // it must be above zero, and the clamp's loss divides by Vc − Vr, which is zero at kc = 1. A
    // margin of zero is legal and leaves the whole breadth for turns.
    static const BuildParameter parameters[] = {
        {{"J",
          "--current-density",
          "A/mm²",
          {"电流密度", "Current density"},
          "the current density a winding's copper may carry",
          "design practice of 200 to 500 circular mils per ampere (10 to 4 A/mm²); 5 A/mm² is about 400 "
          "circular mils per ampere",
          "a number",
          {0, false, 1e6, false},
          ParameterWording::setting},
         &BuildSettings::currentDensity},
        {{"Icc",
          "--supply-current",
          "mA",
          {"控制器供电电流", "Controller supply current"},
          "the controller's supply current, the RMS current of the auxiliary winding",
          "a few mA: the supply current of common flyback controllers with their gate drive",
          "a number",
          {0, true, 1e6, false},
          ParameterWording::setting},
         &BuildSettings::supplyCurrent},
        {{"margin",
          "--margin",
          "mm",
          {"挡墙胶带宽度", "Margin tape"},
          "margin tape at each side of the winding breadth (insulation margin)",
          "the insulation coordination (IEC 62368-1) says what the margin gives",
          "a number",
          {0, true, 1e6, false},
          ParameterWording::setting},
         &BuildSettings::margin},
        {{"tapeLayers",
          "--tape-layers",
          "",
          {"胶带层数", "Tape layers"},
          "layers of insulating tape between windings and over the last",
          "IEC 62368-1: reinforced insulation of thin sheets takes three layers, any two of which pass "
          "the electric-strength test",
          "a whole number",
          {0, true, 1e6, false, true},
          ParameterWording::setting},
         &BuildSettings::tapeLayers},
        {{"tapeThickness",
          "--tape-thickness",
          "mm",
          {"胶带厚度", "Tape thickness"},
          "the thickness of one layer of tape",
          "polyester winding tape of 25 µm",
          "a number",
          {0, true, 1e6, false},
          ParameterWording::setting},
         &BuildSettings::tapeThickness},
        {{"fillLimit",
          "--fill-limit",
          "",
          {"填充系数上限", "Fill factor limit"},
          "the largest copper fill factor of the bobbin's winding area that is practical",
          "design practice: round enamelled wire with margins and tape fills about 0.3 to 0.4 of a "
          "bobbin's winding area with copper",
          "a number",
          {0, false, 1e6, false},
          ParameterWording::setting},
         &BuildSettings::fillLimit},
        {{"Ta",
          "--ambient",
          "°C",
          {"环境温度", "Ambient temperature"},
          "the ambient temperature around the transformer, where the hot spot starts",
          "the air inside a closed adapter or charger runs at about 40 °C",
          "a temperature",
          {-60, true, 200, true},
          ParameterWording::setting},
         &BuildSettings::ambient},
        {{"Cin",
          "--bulk-capacitance",
          "µF",
          {"母线电容", "Bulk capacitance"},
          "the bulk capacitor after the bridge, whose valley at the lowest mains is the low-line bus; 0 "
          "takes 3 µF per watt of output power",
          "3 µF per watt of output power is the usual figure for universal input (85 to 265 V AC): it keeps "
          "the valley near 100 V at 85 V AC",
          "a number",
          {0, true, 1e6, false},
          ParameterWording::setting},
         &BuildSettings::bulkCapacitance},
        {{"fL",
          "--mains-frequency",
          "Hz",
          {"电网频率", "Mains frequency"},
          "the mains frequency, whose half period the bulk capacitor bridges",
          "50 Hz gives the deeper valley of the two mains frequencies",
          "a number",
          {0, false, 1000, false},
          ParameterWording::setting},
         &BuildSettings::mainsFrequency},
        {{"tC",
          "--conduction-time",
          "ms",
          {"整流桥导通时间", "Bridge conduction time"},
          "the bridge rectifier's conduction time in each half cycle of the mains, when the capacitor "
          "recharges",
          "about 3 ms at 50 Hz for a capacitor input filter of off-line supplies",
          "a number",
          {0, true, 1000, false},
          ParameterWording::setting},
         &BuildSettings::conductionTime},
        {{"Z",
          "--loss-allocation",
          "",
          {"次级侧损耗占比", "Secondary share of the losses"},
          "the share of the converter's losses on the secondary side, which the transformer carries",
          "0.5: half of the losses on each side, the usual figure where nothing better is known",
          "a number",
          {0, true, 1, true},
          ParameterWording::setting},
         &BuildSettings::lossAllocation},
        {{"dTmax",
          "--rise-limit",
          "K",
          {"温升上限", "Temperature rise limit"},
          "the temperature rise of the hot spot above the ambient that the checks accept",
          "design practice: a rise of 40 K keeps a transformer of an off-line adapter within its insulation "
          "class at the usual ambient temperatures",
          "a number",
          {0, false, 1e6, false},
          ParameterWording::setting},
         &BuildSettings::riseLimit},
        {{"Thsmax",
          "--hot-spot-limit",
          "°C",
          {"热点温度上限", "Hot-spot limit"},
          "the hot-spot temperature that the checks accept",
          "IEC 60085: class B insulation (130 °C), the class of common bobbins, tapes and enamels",
          "a temperature",
          {-60, false, 1000, true},
          ParameterWording::setting},
         &BuildSettings::hotSpotLimit},
        {{"kc",
          "--clamp-ratio",
          "",
          {"钳位电压比", "Clamp ratio"},
          "the RCD clamp's voltage over the reflected voltage, Vc = kc × Vr",
          "design practice: 1.3 to 2; the clamp burns the leakage energy times Vc / (Vc − Vr), so a ratio "
          "near 1 burns much of the magnetising energy as well, and a high one raises the drain's peak",
          "a number",
          {1, false, 10, true},
          ParameterWording::setting},
         &BuildSettings::clampRatio},
    };
    // An entry's value is a pointer to a double member, that of tapeLayers included; its demand
    // for a whole number is part of the entry, not of the type.
    return parameters;
}

// The build writes its texts from buildParameters alone, so a formula of the sheet cannot count on
// Co, ESR or tsim being set.
std::span<const BuildParameter> simulationParameters() {
    // Zero is a usable value for Co, where it selects the rule in the entry's text, and for ESR,
    // where it means no resistance; the time limit must be positive. A worked case of the rule for
    // Co: 2 A, D / f = 0.4 / 100 kHz = 4 µs and 12 V give 2 × 4 µs / 0.12 V = 67 µF.
    static const BuildParameter parameters[] = {
        {{"Co",
          "--output-capacitance",
          "µF",
          {"输出电容", "Output capacitance"},
          "the output capacitor of the simulated stage; 0 takes the capacitor that holds the ripple of its "
          "charge to 1 % of Vo: Co = Io × D / (0.01 × Vo × f) at the point of the largest D / f",
          "the capacitor alone feeds the load while the switch conducts, so the charge Io × D / f sets its "
          "ripple; 1 % of the output voltage is a usual target ahead of a post filter",
          "a number",
          {0, true, 1e6, false},
          ParameterWording::setting},
         &BuildSettings::outputCapacitance},
        {{"ESR",
          "--output-esr",
          "Ω",
          {"输出电容等效串联电阻", "Output capacitor ESR"},
          "the equivalent series resistance of the simulated output capacitor",
          "low-ESR aluminium electrolytic and polymer capacitors of some hundred µF show 10 to 50 mΩ at "
          "the switching frequency; 20 mΩ is in the middle",
          "a number",
          {0, true, 1e6, false},
          ParameterWording::setting},
         &BuildSettings::outputEsr},
        {{"tsim",
          "--simulation-time-limit",
          "s",
          {"仿真时间上限", "Simulation time limit"},
          "the longest a simulation of one operating point may run before it is stopped",
          "a stage that settles is simulated in well under a second; a few seconds bound the wait for one "
          "that does not",
          "a number",
          {0, false, 3600, true},
          ParameterWording::setting},
         &BuildSettings::simulationTimeLimit},
    };
    return parameters;
}

} // namespace varnesk
