#pragma once

// Formulas of the flyback converter that several steps share, written once. Each is a
// captureless lambda templated on the number type, so that a step made from it computes with
// it and prints it (see step() in chain.h); a step names its own operands, such as Np or zNp.

namespace varnesk::flyback {

// The air gap in mm that gives an inductance L (mH) with N turns on a core of cross-section
// Ae (mm²): the permeability of free space in H/m, and mm² over mH gives mm.
inline constexpr auto airGap = []<class X>(X Ae, X N, X L) { return 1.25663704e-6 * Ae * N * N / L; };

// The reverse-voltage plateau of the supply winding's diode: the mains peak transformed by the
// primary-to-supply turns ratio, plus the supply voltage.
inline constexpr auto supplyDiodeVoltage = []<class X>(X Vacmax, X Np, X Nf, X Vcc) {
    return 1.414 * Vacmax / (Np / Nf) + Vcc;
};

// The reverse-voltage plateau of the output diode: the output side's voltage plus the mains peak
// transformed by the turns ratio n.
inline constexpr auto outputDiodeVoltage = []<class X>(X Vo, X Vf, X Vacmax, X n) {
    return (Vo + Vf) + 1.414 * Vacmax / n;
};

} // namespace varnesk::flyback
