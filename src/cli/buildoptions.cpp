/*
 * Declares the command line options of the transformer build, turns their texts into settings and
 * writes the build's help. addBuildOptions binds each option to a string in a BuildRequest; once
 * the command line is parsed, finishBuildOptions checks those strings against the catalogues and
 * parameter limits and stores the results in request.settings. An option that was not given leaves
 * its setting alone. The help draws its defaults from a fresh BuildSettings and the parameter
 * lists, so a changed default shows there without an edit of the prose. Texts that cannot be used
 * are refused with UsageError.
 */
#include "buildoptions.h"

#include "help.h"
#include "insulationoutput.h"
#include "model/checkparameters.h"
#include "number/numbertext.h"
#include "suggest.h"
#include "usageerror.h"
#include "utf8text.h"

#include <set>
#include <stdexcept>

namespace varnesk::cli {

// A text option of the build: its name, where it goes, its help and its value's name.
struct TextOption {
    // Spelled as on the command line, with its dashes. finishBuildOptions asks for some of these
    // options by the same spelling, so a renamed option has to change in both places.
    const char* name;
    // A pointer to member, so the table names the string's place without needing a request;
    // addTextOptions applies it to the request it is given.
    std::string BuildRequest::*text;
    // A string and not a literal, because some help texts are put together at run time from
    // defaults and from the basis of an estimate.
    std::string help;
    // Only a label for the help, such as ps|psp. It restricts nothing: the accepted values are
    // checked in finishBuildOptions.
    const char* valueName;
};

// CLI11 keeps a reference to each bound string and writes into it while parsing, so the request
// must stay alive and in place until then. The names and help texts are copied, so the list itself
// may be a temporary.
void addTextOptions(CLI::App& app, BuildRequest& request, std::initializer_list<TextOption> options) {
    for (const TextOption& o : options)
        app.add_option(o.name, request.*o.text, o.help)->type_name(o.valueName);
}

void addBuildOptions(CLI::App& app, BuildRequest& request) {
    // These values are taken as plain text and not judged during parsing. The enamel class and the
    // material can be checked only against the catalogues, which finishBuildOptions receives, and
    // --core is left as typed for whoever looks the core up.
    addTextOptions(
        app, request,
        {{"--core", &BuildRequest::core,
          "The core to build on: a name of the core catalogue (its Ae is typed into the page's Ae "
          "before the items run), or auto for the smallest core on which the items run to their end "
          "and no warning or error fires; when none does, a check that fires on every core (one check "
          "at the build's point, low line and high line counting once) is no core's fault: it is "
          "reported once as one that no core changes, and the smallest core on which nothing else "
          "fires is chosen (a batch and a sweep follow the same rule on each design and say in its "
          "column noCoreChanges what no core changes)",
          "NAME|auto"},
         {"--insulation", &BuildRequest::insulationText,
          "How the build keeps primary and secondary apart: margin (margin tape at each side, "
          "default) or tiw (a triple-insulated secondary, no margins)",
          "margin|tiw"},
         {"--arrangement", &BuildRequest::arrangementText,
          "The windings' order outward from the centre leg: ps (primary, secondary, auxiliary, "
          "default) or psp (the primary split in two sections around the secondary, which lowers "
          "the leakage and the proximity loss)",
          "ps|psp"},
         {"--enamel", &BuildRequest::enamel,
          "The insulation class of the enamelled wire (default: " + BuildSettings().enamel +
              "; grade1, heavy or a class of a user's wire catalogue)",
          "CLASS"},
         {"--material", &BuildRequest::material,
          "The core's ferrite, by its name in the material catalogue (default: the core's own, as "
          "the core catalogue names it); its loss fit "
          "gives the core loss (" +
              std::string(coreLossBasis) + "); winding loss: " + std::string(windingLossBasis) +
              "; temperature: " + std::string(thermalBasis),
          "NAME"}});
    // Gives each parameter a text slot of the same index. readParameters below walks the same
    // lists and relies on that pairing, so both must go through a list in the same order.
    const auto addParameters = [&](std::span<const BuildParameter> parameters,
                                   std::vector<std::string>& texts) {
        // The vector gets its full size before any element is handed out: growing it inside the
        // loop could move the strings and leave the options bound to earlier ones with dangling
        // references.
        texts.resize(parameters.size());
        const BuildSettings defaults;
        // The default is fetched from a fresh BuildSettings through the parameter's member
        // pointer, so the option's help and the setting that applies without the option come from
        // one place.
        for (std::size_t i = 0; i < parameters.size(); ++i)
            addParameterOption(app, parameters[i], defaults.*parameters[i].value, texts[i]);
    };
    addParameters(buildParameters(), request.parameterTexts);
    addParameters(simulationParameters(), request.simulationTexts);
    addInsulationOptions(app, request.insulationTexts);
    app.add_flag("--cores", request.listCores, "List the core catalogue (with --json: as JSON)");
    app.add_flag("--wires", request.listWires, "List the wire catalogue (with --json: as JSON)");
    app.add_flag("--materials", request.listMaterials,
                 "List the material catalogue with each ferrite's loss fit (with --json: as JSON)");
    // The three file names go into the request as typed. Nothing in these functions opens the
    // files, and finishBuildOptions does not look at the names.
    addTextOptions(app, request,
                   {{"--mas", &BuildRequest::mas,
                     "Also write the built transformer to FILE as a MAS 1.0 document (the open format of "
                     "OpenMagnetics' tools): its requirements, operating points, core, coil and losses",
                     "FILE"},
                    {"--open-mas", &BuildRequest::openMas,
                     "Type the turns and inductance of a MAS document in FILE into the verification panel, "
                     "and build on its core and material with its wires' classes (in place of --core)",
                     "FILE"},
                    {"--spice", &BuildRequest::spice,
                     "Also write each operating point's circuit to a SPICE deck named from FILE "
                     "(charger.cir: charger-low-line.cir, charger-high-line.cir), with build",
                     "FILE"}});
}

// To be called after parsing, on the app and request that addBuildOptions was given, and with the
// user's own catalogue entries already loaded, since the names are looked up here. The first bad
// option throws, and settings stored before it stay changed, so a request that was refused is not
// fit for a build.
void finishBuildOptions(const CLI::App& app, BuildRequest& request, DecimalSymbol symbol,
                        const BuildCatalogues& catalogues) {
    // The count tells an option that was given from one left out, whatever its text, so the text
    // itself need not carry a special value for absent.
    if (app.count("--insulation") > 0) {
        const auto insulation = insulationFromName(request.insulationText);
        if (!insulation)
            throw UsageError("bad --insulation '" + validUtf8(request.insulationText) +
                             "': give margin or tiw");
        request.settings.insulation = *insulation;
    }
    if (app.count("--arrangement") > 0) {
        const auto arrangement = arrangementFromName(request.arrangementText);
        if (!arrangement)
            throw UsageError("bad --arrangement '" + validUtf8(request.arrangementText) +
                             "': give ps or psp");
        request.settings.arrangement = *arrangement;
    }
    if (app.count("--enamel") > 0) {
        // Many wire sizes share a class. The set keeps each class once and in alphabetical order,
        // which also fixes the order in the message: wires of grade2, grade1 and grade2 are listed
        // as grade1, grade2.
        std::set<std::string> classes;
        for (const WireSize& w : catalogues.wires)
            if (w.insulation != tripleInsulated)
                classes.insert(w.insulation);
        // The class must match exactly, capitals included.
        if (!classes.contains(request.enamel)) {
            std::string list;
            // The separator goes in front of every class but the first, so the list needs no
            // trimming at its end.
            for (const std::string& c : classes)
                list += (list.empty() ? "" : ", ") + c;
            throw UsageError("bad --enamel '" + validUtf8(request.enamel) + "': the wire catalogue has " +
                             list);
        }
        request.settings.enamel = request.enamel;
    }
    if (app.count("--material") > 0) {
        // Null when no entry matches; otherwise it points into the catalogue, so it is used only
        // while the catalogue is at hand.
        const losses::Material* m = findMaterial(catalogues.materials, request.material);
        if (!m) {
            // Gathered only once the lookup has failed, for the suggestion in the message. The
            // views refer to the catalogue's own strings, which outlive this block.
            std::vector<std::string_view> names;
            for (const losses::Material& each : catalogues.materials)
                names.push_back(each.name);
            throw UsageError("no material '" + validUtf8(request.material) +
                             "' in the material catalogue (--materials lists it)" +
                             didYouMean(request.material, names));
        }
        // Stores the catalogue's name and not the typed text, so what follows sees one spelling of
        // the material. This is a copy and does not depend on the catalogue's lifetime.
        request.settings.material = m->name;
    }
    // Counterpart of addParameters: texts[i] is the string bound to parameters[i]. It has to be
    // given the same pair of list and vector as there, or a value would be read under another
    // parameter's limits.
    const auto readParameters = [&](std::span<const BuildParameter> parameters,
                                    const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const BuildParameter& p = parameters[i];
            // A parameter that was not given keeps the value already in the settings; its empty
            // text is never read as a number.
            if (app.count(std::string(p.option)) == 0)
                continue;
            const std::string& t = texts[i];
            // Read with the decimal symbol passed in, while the defaults in the help are written
            // with the default DecimalSymbol. No value means the text was refused, and
            // refusalWords then says what this parameter accepts.
            const std::optional<double> value = readParameter(p, t, symbol);
            if (!value)
                throw UsageError("bad " + std::string(p.option) + " '" + validUtf8(t) + "': give " +
                                 refusalWords(p));
            request.settings.*p.value = *value;
        }
    };
    readParameters(buildParameters(), request.parameterTexts);
    readParameters(simulationParameters(), request.simulationTexts);
    // The insulation standard's options are finished by the counterpart of addInsulationOptions,
    // from the texts bound there, and have a settings member of their own.
    finishInsulationOptions(app, request.insulationTexts, request.settings.insulationStandard, symbol);
}

// Replaces each mark of the form @--option@ by that option's default, so the prose can quote a
// default without repeating its number. The text is taken by value and edited in place.
std::string withDeclaredDefaults(std::string text) {
    const BuildSettings defaults;
    // Finds the default behind an option's name: first among the build and simulation parameters,
    // whose defaults are members of BuildSettings, then among the check parameters.
    const auto declared = [&](std::string_view option) -> std::string {
        for (const auto parameters : {buildParameters(), simulationParameters()})
            for (const BuildParameter& p : parameters)
                if (p.option == option)
                    return writeNumber(defaults.*p.value, DecimalSymbol());
        // Check parameters carry their default themselves, so it is not looked for in
        // BuildSettings.
        for (const CheckParameter& p : checkParameters())
            if (p.option == option)
                return writeNumber(p.defaultValue, DecimalSymbol());
        // The enamel class is a word and in none of the numeric lists, so it needs a case of its
        // own. Another text option quoted in the help would need one too.
        if (option == "--enamel")
            return defaults.enamel;
        // Only the wording of the help can lead here, not what a user typed, hence a logic_error
        // and not a UsageError. A misspelt mark makes the whole help fail instead of being printed
        // as it stands.
        throw std::logic_error("the help names the default of " + std::string(option) + ", which has none");
    };
    // Searching for the at sign together with the dashes leaves a lone at sign in the prose
    // untouched.
    for (std::size_t at = text.find("@--"); at != std::string::npos; at = text.find("@--", at)) {
        // For "@--enamel@" at position 10 the closing sign is at 19: the name is the 8 characters
        // from 11, and 10 characters are replaced. If the closing sign is missing, the name runs
        // on to the next at sign or to the end of the text, matches no option and ends in the
        // logic_error.
        const std::size_t end = text.find('@', at + 1);
        // Looked up before the replacement, because the name is a view into the text that the
        // replacement changes.
        const std::string value = declared(std::string_view(text).substr(at + 1, end - at - 1));
        text.replace(at, end + 1 - at, value);
        // The search goes on behind the inserted value, so a default is never scanned for marks
        // itself.
        at += value.size();
    }
    return text;
}

// The currents, wires, losses and temperature in prose: the recipes' steps and the formulas of
// physics/lossformulas.h as a reader of the help wants them, which a printed formula cannot give;
// a change to one is a change to the other.
std::string buildHelp() {
    // Printed as it stands, line breaks and indentation included; only the marks are replaced, at
    // the end of the function. Limits typed as plain numbers, such as the clamp loss above 5 % of
    // the output power, do not follow the code and need an edit by hand. The literal ends at the
    // first closing parenthesis followed directly by a double quote, so the prose must avoid that
    // pair. To check the wire passage: at 100 kHz, rho is 2.27e-8 ohm m and delta about 0.24 mm,
    // so a winding that needs more than 0.48 mm is split into strands.
    std::string out = R"(Transformer build:
  build winds the verification panel's parts (run it after verify) on a core
  of the core catalogue: --core NAME types the core's Ae into the field Ae
  before the items run (--core with Ae= is refused); --core auto runs all the
  items on each core from the smallest effective volume Ve up and keeps the
  first on which every calculation runs to its end and no check of level
  warning or error fires, listing the cores tried and why each failed ("Cores
  tried:", JSON "candidates"). Names are the makers' ("E 25/13/7", "ETD 34",
  "PQ 26/20") or aliases ("EE25", "ETD34"), in any case, with or without
  blanks. --cores and --wires list the catalogues (with --json as JSON).
  --catalogue adds cores or wires of the table format; it also reads a wire
  file of the magnetics agnostic structure (MAS: JSON lines of wires with
  "conductingDiameter" and "outerDiameter" in metres, each a number or an
  object whose nominal, else maximum, else minimum is taken). Its round wires
  join the wire catalogue, their insulation class from "coating" (enamelled
  grade N gives gradeN, insulated in three or more layers tiw); other wire
  types are skipped.
  Skipped wires are counted by type in one line on standard error. Fully
  insulated wire (its "standard" IEC 60317-56, or FIW in its name) of grade
  N gives fiwN. A name that another maker ("manufacturerInfo") gives again
  is kept with that maker in brackets, as in Round 0.2 - Grade 1
  (Elektrisola); a name twice from one maker is an error naming both lines.
  Diameters are rounded to the nanometre.

  Currents (f in kHz, inductance in mH, currents in A), each a step shown by
  --explain: the bus voltage at the lowest input Vbus = 1.2 x Vacmin (ACVmin
  on psr), the pages' own convention.
  psr, discontinuous mode: Ipk = zIpeak, Nps = zNp / zNs, on-time fraction
  D = zf x zLp x Ipk / Vbus, primary RMS Ipk x sqrt(D / 3), secondary peak
  Isp = Nps x Ipk, conduction fraction Ds = 2 x zIo / Isp, secondary RMS
  Isp x sqrt(Ds / 3), output-capacitor ripple sqrt(Isrms^2 - zIo^2): the
  RMS values of triangles. D + Ds > 1 is an error (build-continuous): the
  converter runs continuous at low line, which primary-side regulation
  cannot sense.
  ssr: D = zDmax, ripple dI = Vbus x D / (zLp x f), valley Iv = max(0, Ipk -
  dI), primary RMS sqrt(D x (Ipk^2 + Ipk x Iv + Iv^2) / 3), secondary peak
  and valley Nps x Ipk and Nps x Iv, Ds = 1 - D while Iv > 0 (ccm = 1), else
  min(1 - D, 2 x Io / Isp), secondary RMS sqrt(Ds x (Isp^2 + Isp x Isv +
  Isv^2) / 3), ripple sqrt(max(0, Isrms^2 - Io^2)): the RMS values of
  trapezoids.
  The auxiliary winding carries the controller's supply current Icc.

  Wires: skin depth delta of copper at 100 degC, rho = 1.724e-8 x (1 + 0.00393
  x (100 - 20)) ohm m, delta = sqrt(rho / (pi f mu0)); each winding needs the
  bare diameter d = sqrt(4 x Irms / (pi x J)). When d <= 2 delta, one strand of
  the thinnest catalogue wire at least d thick; otherwise the thickest at most
  2 delta thick in the fewest parallel strands that keep the current density
  at or below J. Enamelled wire of the class --enamel (default @--enamel@, IEC
  60317 grade 2; grade1, heavy for AWG heavy build); with --insulation tiw the
  secondary is triple-insulated wire.

  Fit on the bobbin, windings in the order primary, secondary, auxiliary:
  usable breadth Bu = breadth - 2 x margin (no margins with tiw), turns per
  layer floor(Bu / (strands x overall diameter)), layers ceil(turns / turns
  per layer), a winding's height layers x overall diameter, tape of
  tapeLayers x tapeThickness after each winding; the build height H must lie
  within the bobbin's winding height. The copper fill factor is the copper
  cross-section over the bobbin's winding area. Checks: turns-across and
  winding-fit (errors: not one turn across, or the windings do not fit;
  advice: a larger core, fewer turns by a higher flux limit, tiw instead of
  margins), current-density and fill-factor (warnings), strand-skin (note: a
  strand thicker than twice the skin depth).

  Losses and temperature, estimates at the hot spot (shown by --explain with
  the numbers of the last round of the temperature loop):
  Material: --material NAME of the material catalogue (default: the core's
  own, as the core catalogue names it; --materials lists each ferrite's
  Steinmetz fit k, alpha, beta for W/m^3 with f in Hz and the flux amplitude
  in T, its temperature factor ct2 T^2 - ct1 T + ct0 with T in degC, the
  frequencies of the fit and the saturation flux density at 100 degC, each
  row with the maker's datasheet as its basis).
  Core loss, the improved generalised Steinmetz equation on the flux rising
  during D and falling during Ds (resting for the rest of the period): peak
  flux Bpk = zBmax / 10000 T (zBm on psr), swing dB = Bpk x (Ipk - Iv) / Ipk
  (psr: dB = Bpk, discontinuous), Ia = 2 sqrt(pi) tgamma((alpha + 1) / 2) /
  tgamma(alpha / 2 + 1) (the integral of |cos|^alpha over a period), ki = k /
  ((2 pi)^(alpha - 1) x 2^(beta - alpha) x Ia) (so that a sine gives back
  k f^alpha B^beta), Pv = ki x dB^beta x f^alpha x (D^(1 - alpha) + Ds^(1 -
  alpha)) x (ct2 T^2 - ct1 T + ct0) W/m^3, core loss Pv x Ve.
  Winding loss, for each winding: rho(T) = 1.724e-8 x (1 + 0.00393 x (T -
  20)) ohm m (annealed copper, IEC 60028), Rdc = rho x turns x MLT / (strands
  x pi d^2 / 4); the winding's piecewise-linear current of the currents above
  as a Fourier series, its mean Im and the RMS values Ih of harmonics 1 to
  100; for each harmonic Dowell's factor (P. L. Dowell, Effects of eddy
  currents in transformer windings, Proc. IEE 1966) with the skin depth at
  h x f, porosity eta = turns per layer x strands x d / Bu, Delta = (pi /
  4)^(3/4) x (d / delta_h) x sqrt(eta), Fr = Delta x [(sinh 2 Delta + sin 2
  Delta) / (cosh 2 Delta - cos 2 Delta) + (2 (m^2 - 1) / 3) x (sinh Delta -
  sin Delta) / (cosh Delta + cos Delta)], m the winding's layers; loss = Rdc x
  (Im^2 + sum of Ih^2 x Fr(h)).
  Temperature, an estimate: Rth = 53 x Ve^(-0.54) K/W with Ve in cm^3, an
  empirical fit for a wound ferrite core in still air; hot spot Ths = Ta +
  (core loss + winding losses) x Rth, rise dT = Ths - Ta, starting at the
  ambient Ta (--ambient) and recomputing the losses at the hot spot (copper
  resistance and the core's temperature factor) until it moves by less than
  0.01 K, at most 100 rounds; a hot spot that does not settle or passes 200
  degC is thermal runaway: the thermal model does not reach past it, just
  short of the Curie temperatures of power ferrites (210 degC and above in
  their data sheets), where the core stops being magnetic. The outputs then
  say "thermal runaway" in place of the rise and the hot spot, which mean
  nothing past it. Also the loss as a share of the output power (Vo x Io).
  Checks: loss-rise (warning: dT above @--rise-limit@ K), hot-spot (error: above @--hot-spot-limit@
  degC, class B insulation, IEC 60085), thermal-runaway (error),
  material-frequency (note: f outside the material's fitted range),
  core-saturation (error: Bpk above the material's saturation at 100 degC).
  --core auto also rejects a core on which one of them fires.

  Arrangement, leakage and clamp (each a step shown by --explain):
  --arrangement ps (default) winds primary, secondary and auxiliary outward
  from the centre leg; psp splits the primary in two sections around the
  secondary, the inner of ceil(zNp / 2) turns and the outer of floor(zNp /
  2), each laid out on its own (layers, height), with tape between every two
  neighbouring sections and over the last: H = hP1 + hS + hP2 + hA + 4 x
  tape. In psp Dowell's factor of each primary section takes its own layers
  as m (the primary's factor is their mean weighted by turns), and the
  secondary, whose field runs from +1/2 to -1/2 of the primary's
  ampere-turns, takes m = layS / 2.
  Leakage inductance referred to the primary, in SI units, bw = Bu the usable
  breadth, a = tapeLayers x tapeThickness the insulation between neighbouring
  sections: ps Llk = mu0 x zNp^2 x MLT x (hP/3 + a + hS/3) / bw, psp Llk =
  mu0 x zNp^2 x MLT x ((hP1 + hS + hP2)/12 + a/2) / bw; a one-dimensional
  estimate that ignores the margins' field and the auxiliary winding: a
  measured figure is usually somewhat higher. Also as a share of zLp.
  RCD clamp: Vc = kc x Vr (--clamp-ratio, default @--clamp-ratio@); at the operating
  point of the largest Ipk^2 x f, Pclamp = 1/2 x Llk x Ipk^2 x f x Vc / (Vc -
  Vr), the resistor Rc = Vc^2 / Pclamp (it dissipates Pclamp), the capacitor
  Cc = 1 / (0.1 x Rc x f) for a ripple of 10 % of Vc (the usual design
  figure); the drain's peak Vdspk = VMAX + Vc, the mains peak and the clamp.
  Checks: drain-peak (error: Vdspk above --switch-rating), drain-share
  (warning: above --drain-share, default @--drain-share@ %, of the rating), clamp-loss
  (warning: Pclamp above 5 % of the output power, where the clamp becomes
  the largest loss after the switch's; advice: psp, a lower Vor that leaves
  room for a higher kc, a build of lower leakage).
  The table's build section gains the arrangement, the primary's sections
  (psp), the leakage (uH and % of Lp), the clamp's voltage and loss, its
  resistor (kohm and W), its capacitor (nF) and the drain's peak, with the
  basis of each estimate; JSON "build" gains "arrangement",
  "primarySections" (psp: [{"turns", "layers", "height"}]), "leakage":
  {"inductance" in uH, "share" in %, "basis"} and "clamp": {"voltage",
  "power", "resistance" in ohm, "capacitance" in nF, "drainPeak", "point",
  "basis"}; the report and the window show the same.

  Settings, with their defaults and basis:
)";
    const BuildSettings defaults;
    // Appended under the heading "Settings" that ends the text above, in the order of
    // buildParameters(). A parameter added to that list appears here by itself; those of
    // simulationParameters() are not listed by this loop.
    for (const BuildParameter& p : buildParameters())
        out += parameterHelp(p, defaults.*p.value);
    out += insulationHelp();
    // Starts with a line break, which sets it off from the settings. The CSV columns, JSON keys
    // and units are written out by hand here, so a change to the build's output has to be repeated
    // in this text; nothing compares the two.
    out += R"(
  Output: the table gains a "Build:" section (core, insulation, bus voltage,
  skin depth, output-capacitor ripple current, a line per winding: turns, peak
  and RMS current, wire, bare and overall diameter, current density, turns per
  layer, layers, height; the fit; then the material, the flux, the core and
  each winding's loss, the total and its share of the output power, the
  thermal resistance, the temperature, and the basis of each estimate). JSON
  gains "build": {"core",
  "insulation", "enamel", "busVoltage", "frequency", "skinDepth", "windings":
  [{"name", "turns", "peak", "rms", "wire": {"name", "bare", "overall",
  "strands"}, "currentDensity", "turnsPerLayer", "layers", "height"}],
  "capacitorRipple", "fit": {"breadthUsed", "breadth", "heightUsed",
  "height", "fill", "fits"}, "quantities": {NAME: TEXT}, "material",
  "losses": {"core", "windings": {NAME: W}, "total", "share", "deltaB",
  "peakFlux", "basis"}, "temperature": {"ambient", "rise", "hotSpot",
  "rounds", "runaway", "thermalResistance", "basis"}}, in V, A, kHz, mm, W,
  T, K and degC; the build's checks join "checks". --report adds the section
  "Transformer build" with a to-scale drawing of the bobbin window and a plot
  of the core, winding and total loss against Vor over the values of the
  report's first plot (at each the design, choose and verify run and the
  transformer is built on the same core), this design marked. With
  --core auto and no core passing, the largest core tried is shown and the
  exit status is 4. In --batch and --sweep, build adds the CSV columns
  "core", "fits", "heightUsed", "fill", "primary", "secondary", "auxiliary"
  (wire and layers), "totalLoss" (W) and "hotSpot" (degC), empty where a
  design was not built; JSON lines carry "build". With --core auto a last
  column "noCoreChanges" gives the reasons that fail on every core of that
  design ("; " between them, empty where there are none), the core chosen
  past them in "core"; JSON lines carry them as "noCoreChanges".

  MAS (Magnetic Agnostic Structure, the open format of OpenMagnetics' tools):
  --mas FILE writes the build, atomically, as a MAS 1.0 document of class B:
  "inputs" with "designRequirements" (magnetizingInductance zLp in H,
  turnsRatios zNp / N of each other winding, topology flybackConverter) and
  "operatingPoints" (low line, high line: ambientTemperature, and per
  winding its frequency and its current and voltage as 256 samples at
  equidistant times over one period); "magnetic" with the core (twoPieceSet,
  material, the shape's MAS name, a subtractive gap of the length the core
  needs, else zLg, in m) and the coil (per winding turns, parallels,
  isolation side, wire: "Round 0.4 - Grade 2" for 0.40 mm grade 2); and
  "outputs", per operating point its core and winding losses in W. A
  winding's voltage is the one its turns see of the flux, N dPhi/dt: Vbus x
  N / zNp during D, the reflected -Vbus x D / Ds x N / zNp during Ds (the
  volt-seconds balance), none while the core rests. --open-mas FILE reads such
  a document back: its turns and inductance are typed into the verification
  panel before the items run, and the build takes its core (by name or MAS
  name), material and wire classes; a part the catalogues lack is refused.

)";
    // Done once over the joined text, so marks also work in what parameterHelp and insulationHelp
    // contribute. A mark added after this call would be printed raw.
    return withDeclaredDefaults(out);
}

// Looks a core up by name or throws UsageError; it never returns a substitute. The reference
// points into catalogues.cores and holds only while that list is neither changed nor destroyed.
// The word auto has no special meaning here and would be looked up like any name, so a caller
// handles it first.
const CoreShape& namedCore(const BuildCatalogues& catalogues, std::string_view name) {
    if (const CoreShape* c = findCore(catalogues.cores, name))
        return *c;
    // Reached only when nothing matched. The list holds the cores' main names, so the suggestion
    // is drawn from the names that the catalogue itself uses.
    std::vector<std::string_view> names;
    for (const CoreShape& c : catalogues.cores)
        names.push_back(c.name);
    throw UsageError("no core '" + validUtf8(name) + "' in the core catalogue (--cores lists it)" +
                     didYouMean(name, names));
}

} // namespace varnesk::cli
