/*
 * Turns the sheet's texts back into numbers, filling one WindingBuild per winding kind and, for
 * the psp arrangement, the primary's two sections. The on-time, secondary time and arrangement are
 * taken from the BuildSheet, so they must be set before the call.
 */
#include "transformer/windings.h"

#include "transformer/buildsheet.h"
#include "transformer/sheetrun.h"

namespace varnesk::sheet {

void readWindings(const SheetRun& r, bool valleys, const CoreShape& core) {
    BuildSheet& out = r.out();
    const double Ipk = r.read("Ipk");
    // Without valleys both ramps touch zero: the primary rises from 0 and the secondary falls to
    // 0.
    const double Iv = valleys ? r.read("Iv") : 0.0;
    const double Isp = r.read("Isp");
    const double Isv = valleys ? r.read("Isv") : 0.0;
    const double Ia = r.read("Iarms");
    const std::span<const WindingKind> kinds = windingKinds();
    out.windings.resize(kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const WindingKind& n = kinds[k];
        WindingBuild& w = out.windings[k];
        // The primary ramps up during D, the secondary down during Ds; the auxiliary winding carries
        // its RMS current throughout.
        switch (n.role) {
        case WindingRole::primary:
        case WindingRole::primarySection:
            w.ramp = {0, out.onTime, Iv, Ipk};
            w.peak = Ipk;
            w.valley = Iv;
            break;
        case WindingRole::secondary:
            // With an on-time of 0.4 and a secondary time of 0.5, the ramp runs from 0.4 to 0.9 of
            // the period.
            w.ramp = {out.onTime, out.secondaryTime, Isp, Isv};
            w.peak = Isp;
            w.valley = Isv;
            break;
        case WindingRole::auxiliary:
            w.ramp = {0, 1, Ia, Ia};
            w.peak = Ia;
            w.valley = Ia;
            break;
        }
        w.role = n.role;
        w.name = n.name;
        w.turnsField = n.turns;
        w.turns = r.read(n.turns);
        w.rms = r.read(n.rms);
        w.needed = r.read(n.needed);
        w.bare = r.read(n.bare);
        w.overall = r.read(n.overall);
        // A text that does not parse reads as 0, hence 0 strands.
        w.strands = static_cast<int>(r.read(n.strands));
        w.density = r.read(n.density);
        w.turnsPerLayer = r.read(n.perLayer);
        w.layers = r.read(n.layers);
        w.height = r.read(n.height);
        w.width = r.read(n.width);
        w.meanTurn = core.meanTurn;
    }
    // Sections are appended, so the list is expected to be empty on entry.
    if (out.arrangement == Arrangement::psp)
        for (const SectionNames& p : primarySections)
            out.primarySections.push_back({r.read(p.turns), r.read(p.layers), r.read(p.height)});
}

} // namespace varnesk::sheet
