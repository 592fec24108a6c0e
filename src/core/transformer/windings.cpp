#include "transformer/windings.h"

#include "transformer/buildsheet.h"
#include "transformer/sheetrun.h"

namespace varnesk::sheet {

void readWindings(const SheetRun& r, bool valleys, const CoreShape& core) {
    BuildSheet& out = r.out();
    const double Ipk = r.read("Ipk");
    const double Iv = valleys ? r.read("Iv") : 0.0;
    const double Isp = r.read("Isp");
    const double Isv = valleys ? r.read("Isv") : 0.0;
    const double Ia = r.read("Iarms");
    const CurrentRamp shapes[3] = {
        {0, out.onTime, Iv, Ipk}, {out.onTime, out.secondaryTime, Isp, Isv}, {0, 1, Ia, Ia}};
    const double peaks[3] = {Ipk, Isp, Ia};
    const double valleyOf[3] = {Iv, Isv, Ia};
    for (std::size_t k = 0; k < 3; ++k) {
        const WindingNames& n = windingNames[k];
        WindingBuild& w = out.windings[k];
        w.name = n.name;
        w.turnsField = n.turns;
        w.turns = r.read(n.turns);
        w.peak = peaks[k];
        w.valley = valleyOf[k];
        w.rms = r.read(n.rms);
        w.ramp = shapes[k];
        w.needed = r.read(n.needed);
        w.bare = r.read(n.bare);
        w.overall = r.read(n.overall);
        w.strands = static_cast<int>(r.read(n.strands));
        w.density = r.read(n.density);
        w.turnsPerLayer = r.read(n.perLayer);
        w.layers = r.read(n.layers);
        w.height = r.read(n.height);
        w.width = r.read(n.width);
        w.meanTurn = core.meanTurn;
    }
    if (out.arrangement == Arrangement::psp)
        for (const SectionNames& p : primarySections)
            out.primarySections.push_back({r.read(p.turns), r.read(p.layers), r.read(p.height)});
}

} // namespace varnesk::sheet
