#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// A ferrite core set and the standard bobbin wound on it, as a catalogue row gives them.
struct CoreShape {
    std::string name;                 // as makers print it: "E 25/13/7", "ETD 34"
    std::vector<std::string> aliases; // "EE25", "ETD34"
    double Ae = 0;                    // mm², effective cross-section
    double le = 0;                    // mm, effective magnetic path length
    double Ve = 0;                    // mm³, effective volume
    double Amin = 0;                  // mm², smallest cross-section
    double AL = 0;                    // nH, inductance factor of the ungapped set
    std::string material;             // the ferrite the AL is given for
    double breadth = 0;               // mm, winding breadth of the bobbin
    double height = 0;                // mm, winding height of the bobbin
    double meanTurn = 0;              // mm, mean length of turn
    std::string basis;
    std::string masName; // the shape's name in MAS documents: "ETD 34/17/11"; the name where none is given
};

// A round copper winding wire.
struct WireSize {
    std::string name;       // "0.25 mm grade 2", "AWG 30 heavy", "TIW 0.30 mm"
    std::string insulation; // its class: "grade1", "grade2", "heavy", "tiw", or a user file's own
    double bare = 0;        // mm, conductor diameter
    double overall = 0;     // mm, overall diameter over the insulation
    std::string basis;
};

// The insulation class of triple-insulated wire, which needs no margins on the bobbin.
inline constexpr std::string_view tripleInsulated = "tiw";

// The core named, by its name or one of its aliases, ignoring case, blanks and dashes
// ("e25/13/7", "ETD-34"); null when none is.
const CoreShape* findCore(std::span<const CoreShape> cores, std::string_view name);

// The wires of one insulation class, thinnest first.
std::vector<const WireSize*> wiresOfClass(std::span<const WireSize> wires, std::string_view insulation);

} // namespace varnesk
