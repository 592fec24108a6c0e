#pragma once

#include "number/mathfunction.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace varnesk {

// The printed form of a step's formula. A step's formula is written once, as a template over
// the number type; evaluated with StepValue it computes, evaluated with Symbol it records the
// operations in the order the compiler's precedence gives them, so that the printed form and
// the arithmetic cannot disagree.
struct FormulaNode {
    enum class Kind { operand, constant, add, subtract, multiply, divide, function, power };
    Kind kind = Kind::constant;
    std::size_t operand = 0;                        // Kind::operand: position in the step's operand list
    double constant = 0.0;                          // Kind::constant: the double the formula uses
    MathFunction function = MathFunction::sqrt;     // Kind::function: applied to `left` (and `right`)
    std::shared_ptr<const FormulaNode> left, right; // Kind::power: left ^ right
};

// A number of a formula while it is being recorded.
class Symbol : public FormulaFunctions<Symbol> {
  public:
    Symbol(double constant); // NOLINT(google-explicit-constructor): 2 * Io must record the 2
    static Symbol operand(std::size_t position);

    friend Symbol operator+(const Symbol& a, const Symbol& b);
    friend Symbol operator-(const Symbol& a, const Symbol& b);
    friend Symbol operator*(const Symbol& a, const Symbol& b);
    friend Symbol operator/(const Symbol& a, const Symbol& b);
    // sqrt(x) and the like, and pow(x, y).
    static Symbol call(MathFunction function, const Symbol& x);
    static Symbol call(MathFunction function, const Symbol& x, const Symbol& y);

    const std::shared_ptr<const FormulaNode>& node() const { return node_; }

  private:
    explicit Symbol(std::shared_ptr<const FormulaNode> node) : node_(std::move(node)) {}
    std::shared_ptr<const FormulaNode> node_;
};

// How a formula is printed.
enum class FormulaStyle {
    plain, // "2 * Io * Kt / n / C": field names, decimal constants, + - * / ^, functions, parentheses
    table, // "2 × Io × Kt / n / C"
};

// Prints a recorded formula with the minimum parentheses that keep its evaluation order:
// operations of one level are evaluated from left to right, so a right operand of the same
// level is bracketed (rounding makes a + (b + c) differ from a + b + c). A power binds more
// strongly than × and ÷ and is printed "x ^ 1.46", with a power or a negative number as its
// base bracketed; a function is printed "sqrt(x)". Operand k prints as names[k]; a text that
// starts with a sign is bracketed when `bracketSigned`.
std::string printFormula(const FormulaNode& root, std::span<const std::string_view> names, FormulaStyle style,
                         bool bracketSigned = false);

// A decimal constant as the formula prints it: the shortest fixed-point text that reads back as
// the same double ("1.414", "0.00000125663704", "10000000").
std::string constantText(double value);

} // namespace varnesk
