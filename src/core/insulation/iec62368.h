#pragma once

// The tables of IEC 62368-1:2018 (edition 3) that size the insulation between a mains primary
// and a secondary, for pollution degree 2. Each row carries its basis: the table and the row.
// A value between two rows takes the next higher row; above the last row a table has no answer.
// They live here rather than as a catalogue file under data/: a user's file may add cores and
// wires, but not change a standard's figures, and the judgement must not hang on finding the data
// folder.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace varnesk::iec62368 {

inline constexpr std::string_view edition = "IEC 62368-1:2018 (ed. 3)";

// Mains transient voltage by the rated mains voltage line to neutral, peak V, for overvoltage
// categories I to IV.
struct TransientRow {
    double upTo; // V RMS, the row holds rated mains voltages up to and including this
    std::array<double, 4> peak;
    std::string_view basis;
};
inline constexpr std::array<TransientRow, 5> transientRows{{
    {50, {330, 500, 800, 1500}, "IEC 62368-1:2018 (ed. 3) Table 12, mains up to 50 V"},
    {100, {500, 800, 1500, 2500}, "IEC 62368-1:2018 (ed. 3) Table 12, mains up to 100 V"},
    {150, {800, 1500, 2500, 4000}, "IEC 62368-1:2018 (ed. 3) Table 12, mains up to 150 V"},
    {300, {1500, 2500, 4000, 6000}, "IEC 62368-1:2018 (ed. 3) Table 12, mains up to 300 V"},
    {600, {2500, 4000, 6000, 8000}, "IEC 62368-1:2018 (ed. 3) Table 12, mains up to 600 V"},
}};

// A row of figures for basic and for reinforced insulation.
struct GradeRow {
    double upTo;
    double basic;
    double reinforced;
    std::string_view basis;
};

// Minimum clearance by the required withstand voltage (V peak), pollution degree 2, mm.
using ClearanceRow = GradeRow;
inline constexpr std::array<ClearanceRow, 10> clearanceRows{{
    {1000, 0.2, 0.4, "IEC 62368-1:2018 (ed. 3) Table 14, pollution degree 2, up to 1000 V"},
    {1200, 0.25, 0.5, "IEC 62368-1:2018 (ed. 3) Table 14, pollution degree 2, 1200 V"},
    {1500, 0.5, 1.0, "IEC 62368-1:2018 (ed. 3) Table 14, pollution degree 2, 1500 V"},
    {2000, 1.0, 2.0, "IEC 62368-1:2018 (ed. 3) Table 14, pollution degree 2, 2000 V"},
    {2500, 1.5, 3.0, "IEC 62368-1:2018 (ed. 3) Table 14, pollution degree 2, 2500 V"},
    {3000, 2.0, 3.8, "IEC 62368-1:2018 (ed. 3) Table 14, pollution degree 2, 3000 V"},
    {4000, 3.0, 5.5, "IEC 62368-1:2018 (ed. 3) Table 14, pollution degree 2, 4000 V"},
    {5000, 4.0, 8.0, "IEC 62368-1:2018 (ed. 3) Table 14, pollution degree 2, 5000 V"},
    {6000, 5.5, 8.0, "IEC 62368-1:2018 (ed. 3) Table 14, pollution degree 2, 6000 V"},
    {8000, 8.0, 14, "IEC 62368-1:2018 (ed. 3) Table 14, pollution degree 2, 8000 V"},
}};

// The factor on the clearance by the altitude of use.
struct AltitudeRow {
    double upTo; // m
    double factor;
    std::string_view basis;
};
inline constexpr std::array<AltitudeRow, 4> altitudeRows{{
    {2000, 1.00, "IEC 62368-1:2018 (ed. 3) Table 16, up to 2000 m"},
    {3000, 1.14, "IEC 62368-1:2018 (ed. 3) Table 16, 3000 m"},
    {4000, 1.29, "IEC 62368-1:2018 (ed. 3) Table 16, 4000 m"},
    {5000, 1.48, "IEC 62368-1:2018 (ed. 3) Table 16, 5000 m"},
}};

// Minimum creepage of basic insulation by the RMS working voltage, pollution degree 2, mm, for
// material groups I, II and III (IIIa and IIIb share a column).
struct CreepageRow {
    double upTo; // V RMS
    double groupI;
    double groupII;
    double groupIII;
    std::string_view basis;
};
inline constexpr std::array<CreepageRow, 11> creepageRows{{
    {100, 0.71, 1.0, 1.4, "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2, 100 V"},
    {125, 0.75, 1.05, 1.5, "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2, 125 V"},
    {160, 0.8, 1.1, 1.6, "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2, 160 V"},
    {200, 1.0, 1.4, 2.0, "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2, 200 V"},
    {250, 1.25, 1.8, 2.5, "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2, 250 V"},
    {320, 1.6, 2.2, 3.2, "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2, 320 V"},
    {400, 2.0, 2.8, 4.0, "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2, 400 V"},
    {500, 2.5, 3.6, 5.0, "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2, 500 V"},
    {630, 3.2, 4.5, 6.3, "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2, 630 V"},
    {800, 4.0, 5.6, 8.0, "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2, 800 V"},
    {1000, 5.0, 7.1, 10.0, "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2, 1000 V"},
}};

// The electric strength test by the required withstand voltage (V peak), V peak or DC.
using StrengthRow = GradeRow;
inline constexpr std::array<StrengthRow, 6> strengthRows{{
    {500, 650, 800, "IEC 62368-1:2018 (ed. 3) Table 26, withstand voltage 500 V"},
    {800, 1040, 1280, "IEC 62368-1:2018 (ed. 3) Table 26, withstand voltage 800 V"},
    {1500, 1950, 2400, "IEC 62368-1:2018 (ed. 3) Table 26, withstand voltage 1500 V"},
    {2500, 3250, 4000, "IEC 62368-1:2018 (ed. 3) Table 26, withstand voltage 2500 V"},
    {4000, 5200, 6400, "IEC 62368-1:2018 (ed. 3) Table 26, withstand voltage 4000 V"},
    {6000, 7800, 9600, "IEC 62368-1:2018 (ed. 3) Table 26, withstand voltage 6000 V"},
}};

// The electric strength test for temporary overvoltages by the rated mains voltage, V peak or DC.
inline constexpr std::array<StrengthRow, 2> temporaryOvervoltageRows{{
    {250, 2000, 4000, "IEC 62368-1:2018 (ed. 3), the test for temporary overvoltages, mains up to 250 V"},
    {600, 2500, 5000, "IEC 62368-1:2018 (ed. 3), the test for temporary overvoltages, mains up to 600 V"},
}};

// The first row that holds `value` (value at or below its upTo), or null above the last row.
template <class Row> const Row* rowFor(std::span<const Row> rows, double value) {
    for (const Row& row : rows)
        if (value <= row.upTo)
            return &row;
    return nullptr;
}
template <class Row, std::size_t N> const Row* rowFor(const std::array<Row, N>& rows, double value) {
    return rowFor(std::span<const Row>(rows), value);
}

} // namespace varnesk::iec62368
