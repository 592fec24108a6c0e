#pragma once

#include "number/decimalsymbol.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnesk {

// The grade of the insulation between the primary and the secondary.
enum class InsulationGrade {
    reinforced, // one system standing for double insulation: a class II product
    basic,      // protection against shock by one level, the product earthed
    functional, // needed for the product to work only: no distances are required
};
std::string_view insulationGradeName(InsulationGrade grade); // "reinforced", "basic", "functional"

enum class OvervoltageCategory { I, II, III, IV };
std::string_view overvoltageCategoryName(OvervoltageCategory category); // "I" … "IV"

// The material group of the bobbin and tape by their comparative tracking index.
enum class MaterialGroup { I, II, IIIa, IIIb };
std::string_view materialGroupName(MaterialGroup group); // "I", "II", "IIIa", "IIIb"

// How the product's primary-to-secondary insulation is to be judged.
struct InsulationSettings {
    InsulationGrade grade = InsulationGrade::reinforced;
    OvervoltageCategory overvoltageCategory = OvervoltageCategory::II;
    int pollutionDegree = 2;
    MaterialGroup materialGroup = MaterialGroup::IIIb; // the common bobbin plastics
    double altitude = 2000;                            // m, the highest altitude of use
    double ratedMains = 240; // V RMS line to neutral: the nameplate's highest, not the tolerance's

    friend bool operator==(const InsulationSettings&, const InsulationSettings&) = default;
};

// A setting read from a text: its value, or the sentence that says why the text was refused.
template <class T> struct SettingRead {
    std::optional<T> value;
    std::string refusal;
};

// Readers of each setting's text, as the command line's options and a design file give it. The
// words are taken in any case ("iiib" is IIIb); numbers with the decimal symbol in use.
SettingRead<InsulationGrade> readInsulationGrade(std::string_view text);
SettingRead<OvervoltageCategory> readOvervoltageCategory(std::string_view text);
SettingRead<int> readPollutionDegree(std::string_view text, DecimalSymbol symbol);
SettingRead<MaterialGroup> readMaterialGroup(std::string_view text);
SettingRead<double> readAltitude(std::string_view text, DecimalSymbol symbol);
SettingRead<double> readRatedMains(std::string_view text, DecimalSymbol symbol);
// Why an altitude (m) or a rated mains voltage (V) is not held, or "" when it is.
std::string altitudeRefusal(double altitude, DecimalSymbol symbol);
std::string ratedMainsRefusal(double ratedMains, DecimalSymbol symbol);

// A setting as --help, the report and the build dialog name it.
struct InsulationOption {
    std::string_view name;    // as a design file keeps it: "insulationGrade"
    std::string_view option;  // "--insulation-grade"
    std::string_view values;  // "reinforced|basic|functional", "m"
    std::string_view meaning; // one sentence
    // The setting's text, as its reader takes it back.
    std::string (*text)(const InsulationSettings& settings);
    // Reads a text into the settings; returns the refusal, empty when taken.
    std::string (*read)(InsulationSettings& settings, std::string_view text, DecimalSymbol symbol);
};
std::span<const InsulationOption> insulationOptions();

} // namespace varnesk
