/*
 * Records how a chain of formulas reaches its results, one StepExplanation a step, and renders
 * each as a line of text. runExplained takes them from a real run: a Recorder notes the operand
 * texts before each step, and the outcomes are filled in after the run. explainAsShown evaluates
 * the steps without writing to the fields.
 */
#include "model/explain.h"

#include "model/page.h"
#include "number/numbertext.h"

namespace varnesk {

namespace {

class Recorder final : public ChainObserver {
  public:
    Recorder(const ResolvedChain& chain, const FieldTexts& fields, std::vector<StepExplanation>& out)
        : chain_(chain), fields_(fields), out_(out) {}

    void beforeStep(std::size_t step) override { out_.push_back(stepWithTexts(chain_, step, fields_)); }

  private:
    const ResolvedChain& chain_;
    const FieldTexts& fields_;
    std::vector<StepExplanation>& out_;
};

} // namespace

StepExplanation stepWithTexts(const ResolvedChain& chain, std::size_t step, const FieldTexts& fields) {
    StepExplanation e;
    e.action = chain.chain().action;
    // Points into the chain's own steps, so an explanation must not outlive them.
    e.step = &chain.chain().steps[step];
    e.field = chain.results()[step];
    for (FieldId operand : chain.operands(step))
        e.operands.push_back(fields.text(operand));
    return e;
}

std::string StepExplanation::formulaWithTexts(FormulaStyle style) const {
    const std::vector<std::string_view> texts(operands.begin(), operands.end());
    return step->formulaWith(texts, style);
}

ChainOutcome runExplained(const ResolvedChain& chain, FieldTexts& fields, DecimalSymbol symbol,
                          std::vector<StepExplanation>& explanations) {
    // The caller's list may already hold explanations of an earlier chain; those before this index
    // are left alone.
    const std::size_t first = explanations.size();
    Recorder recorder(chain, fields, explanations);
    ChainOutcome outcome = chain.run(fields, symbol, &recorder);
    for (std::size_t i = first; i < explanations.size(); ++i) {
        StepExplanation& e = explanations[i];
        // A stop ends the run, so it belongs to the last step recorded. The other texts are read
        // only now, which relies on no later step writing the same field.
        if (outcome.stop && i == explanations.size() - 1)
            e.stop = outcome.stop;
        else
            e.text = fields.text(e.field);
    }
    return outcome;
}

std::string explanationLine(const PageSpec& page, const StepExplanation& e) {
    const FieldSpec& field = page.field(e.field);
    std::string line(field.name);
    line.append(" = ").append(e.formula(FormulaStyle::table));
    line.append(" = ").append(e.formulaWithTexts(FormulaStyle::table));
    if (e.text) {
        line.append(" = ").append(*e.text);
        if (!field.unit.empty())
            line.append(" ").append(field.unit);
    } else if (e.stop) {
        line.append(": stopped, ").append(e.stop->message);
    }
    return line;
}

std::vector<StepExplanation> explainAsShown(const ResolvedChain& chain, const FieldTexts& fields,
                                            DecimalSymbol symbol) {
    std::vector<StepExplanation> out;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        StepExplanation e = stepWithTexts(chain, i, fields);
        // Operands come from the fields, not from results computed earlier in this loop, so an
        // edited field is explained with the text it shows.
        const ResolvedChain::Evaluation v = chain.evaluate(i, fields, symbol);
        if (v.stop)
            e.stop = v.stop;
        else
            e.text = writeNumber(v.value, symbol);
        out.push_back(std::move(e));
        if (v.stop)
            break;
    }
    return out;
}

} // namespace varnesk
