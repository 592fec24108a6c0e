/*
 * Renders the explained steps of a run, as a JSON array or as a text section grouped by action.
 * Both walk the steps in the order given. The JSON takes the plain formula style, while the
 * section leaves the wording of each line to explanationLine.
 */
#include "explainoutput.h"

#include "utf8text.h"

namespace varnesk::cli {

nlohmann::ordered_json explainJson(const PageSpec& page, const std::vector<StepExplanation>& explanations) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const StepExplanation& e : explanations) {
        nlohmann::ordered_json operands = nlohmann::ordered_json::object();
        for (std::size_t k = 0; k < e.operands.size(); ++k)
            operands[std::string(e.step->operands[k])] = e.operands[k];
        nlohmann::ordered_json item{{"action", e.action},
                                    {"field", page.field(e.field).name},
                                    {"formula", e.formula(FormulaStyle::plain)},
                                    {"operands", std::move(operands)}};
        if (e.text)
            item["text"] = *e.text;
        else if (e.stop)
            item["reason"] = e.stop->message;
        list.push_back(std::move(item));
    }
    return list;
}

std::string explainSection(const PageSpec& page, const std::vector<StepExplanation>& explanations) {
    if (explanations.empty())
        return {};
    std::string out = "\nExplanations:\n";
    std::string_view action;
    for (const StepExplanation& e : explanations) {
        // A heading is written only when the action differs from the step before: design, verify,
        // design gives three headings, while the same action twice in a row shares one.
        if (e.action != action) {
            action = e.action;
            out.append("  ").append(action).append(":\n");
        }
        out.append("    ").append(printable(explanationLine(page, e))).append("\n");
    }
    return out;
}

} // namespace varnesk::cli
