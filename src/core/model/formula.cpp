/*
 * Records a formula as a tree and turns that tree into text. Arithmetic on Symbol values computes
 * nothing: each operator or call makes a new node that points to the nodes of its arguments, so
 * the tree grows from the leaves up as the formula is evaluated. printFormula then walks it from
 * the root, and a Printer gathers the text in one string. Brackets are not recorded; they are
 * worked out again from the precedence of a node and its children.
 */
#include "model/formula.h"

#include <charconv>
#include <cmath>

namespace varnesk {

namespace {

// The children are shared, not copied, so a Symbol used twice in a formula is one node with two
// parents. This works because nodes are const once they are handed out.
std::shared_ptr<const FormulaNode> makeNode(FormulaNode::Kind kind, const Symbol& a, const Symbol& b) {
    auto n = std::make_shared<FormulaNode>();
    n->kind = kind;
    n->left = a.node();
    n->right = b.node();
    return n;
}

// Higher binds tighter. Operands, constants and functions get 4, above every operator, so the
// comparisons in Printer::print never bracket them for precedence.
int precedence(FormulaNode::Kind kind) {
    switch (kind) {
    case FormulaNode::Kind::add:
    case FormulaNode::Kind::subtract:
        return 1;
    case FormulaNode::Kind::multiply:
    case FormulaNode::Kind::divide:
        return 2;
    case FormulaNode::Kind::power:
        return 3;
    case FormulaNode::Kind::operand:
    case FormulaNode::Kind::constant:
    case FormulaNode::Kind::function:
        break;
    }
    return 4;
}

std::string_view operatorText(FormulaNode::Kind kind, FormulaStyle style) {
    switch (kind) {
    case FormulaNode::Kind::add:
        return " + ";
    case FormulaNode::Kind::subtract:
        return " - ";
    case FormulaNode::Kind::multiply:
        return style == FormulaStyle::table ? " × " : " * ";
    case FormulaNode::Kind::power:
        return " ^ ";
    case FormulaNode::Kind::divide:
    case FormulaNode::Kind::operand:
    case FormulaNode::Kind::constant:
    case FormulaNode::Kind::function:
        break;
    }
    return " / ";
}

struct Printer {
    std::span<const std::string_view> names;
    FormulaStyle style;
    bool bracketSigned;
    std::string out;

    void print(const FormulaNode& n) {
        switch (n.kind) {
        case FormulaNode::Kind::operand: {
            // The position is not checked: names must have an entry for each operand position the
            // formula uses.
            const std::string_view name = names[n.operand];
            const bool bracket =
                bracketSigned && !name.empty() && (name.front() == '-' || name.front() == '+');
            if (bracket)
                out += '(';
            out += name;
            if (bracket)
                out += ')';
            return;
        }
        case FormulaNode::Kind::constant:
            out += constantText(n.constant);
            return;
        case FormulaNode::Kind::function:
            out += functionName(n.function);
            // A second argument is what tells the two forms apart. With one argument the brackets
            // of "sqrt(x)" come from printOperand, so they are not written here.
            if (n.right) {
                out += '(';
                print(*n.left);
                out += ", ";
                print(*n.right);
                out += ')';
            } else {
                printOperand(*n.left, true);
            }
            return;
        default:
            break;
        }
        const int p = precedence(n.kind);
        if (n.kind == FormulaNode::Kind::power) {
            // Read as written: (a ^ b) ^ c and (-2) ^ c keep their brackets.
            const bool negativeBase =
                n.left->kind == FormulaNode::Kind::constant && std::signbit(n.left->constant);
            // The test is <= here, unlike for the other operators, because a power on the left
            // needs brackets too. signbit looks at the sign itself, so a base of -0.0 is bracketed
            // as well.
            printOperand(*n.left, precedence(n.left->kind) <= p || negativeBase);
        } else {
            // On the left an equal level needs no brackets: (a - b) - c prints as "a - b - c",
            // while (a + b) * c has 1 < 2 and keeps them.
            printOperand(*n.left, precedence(n.left->kind) < p);
        }
        out += operatorText(n.kind, style);
        // On the right an equal level does: a - (b - c) has 1 <= 1 and keeps its brackets, since
        // without them the text would mean (a - b) - c.
        printOperand(*n.right, precedence(n.right->kind) <= p);
    }

    void printOperand(const FormulaNode& n, bool bracket) {
        if (bracket)
            out += '(';
        print(n);
        if (bracket)
            out += ')';
    }
};

} // namespace

Symbol::Symbol(double constant) {
    auto n = std::make_shared<FormulaNode>();
    n->kind = FormulaNode::Kind::constant;
    n->constant = constant;
    node_ = std::move(n);
}

Symbol Symbol::operand(std::size_t position) {
    auto n = std::make_shared<FormulaNode>();
    n->kind = FormulaNode::Kind::operand;
    n->operand = position;
    return Symbol(std::move(n));
}

Symbol operator+(const Symbol& a, const Symbol& b) {
    return Symbol(makeNode(FormulaNode::Kind::add, a, b));
}
Symbol operator-(const Symbol& a, const Symbol& b) {
    return Symbol(makeNode(FormulaNode::Kind::subtract, a, b));
}
Symbol operator*(const Symbol& a, const Symbol& b) {
    return Symbol(makeNode(FormulaNode::Kind::multiply, a, b));
}
Symbol operator/(const Symbol& a, const Symbol& b) {
    return Symbol(makeNode(FormulaNode::Kind::divide, a, b));
}

// Leaves `right` null, which the printer reads as a function of one argument.
Symbol Symbol::call(MathFunction function, const Symbol& x) {
    auto n = std::make_shared<FormulaNode>();
    n->kind = FormulaNode::Kind::function;
    n->function = function;
    n->left = x.node();
    return Symbol(std::move(n));
}

// For a function that takesTwo denies, y is dropped and the one-argument form is recorded.
Symbol Symbol::call(MathFunction function, const Symbol& x, const Symbol& y) {
    if (!takesTwo(function))
        return call(function, x);
    // Recorded as an operator, not a function, so that it prints as "x ^ y" and takes part in the
    // bracket rules.
    if (function == MathFunction::pow)
        return Symbol(makeNode(FormulaNode::Kind::power, x, y));
    auto n = std::make_shared<FormulaNode>();
    n->kind = FormulaNode::Kind::function;
    n->function = function;
    n->left = x.node();
    n->right = y.node();
    return Symbol(std::move(n));
}

std::string printFormula(const FormulaNode& root, std::span<const std::string_view> names, FormulaStyle style,
                         bool bracketSigned) {
    Printer p{names, style, bracketSigned, {}};
    p.print(root);
    // The explicit move is needed: a member of a local object is not moved implicitly on return,
    // and the text would be copied.
    return std::move(p.out);
}

std::string constantText(double value) {
    // Fixed notation writes out all leading or trailing zeros: 5E-324 takes 326 characters and the
    // largest double 309 digits. The buffer holds both, so r.ec is not looked at.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, r.ptr);
}

} // namespace varnesk
