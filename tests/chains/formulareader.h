/*
 * Evaluates formula text by recursive descent, one method for each level of precedence. Control
 * runs from value() through sum, product and power to factor, which returns to sum for whatever
 * stands in brackets. All of them advance one shared position that is not reset, so an object
 * gives its value once. Malformed text is reported as a test failure, not by an exception of its
 * own.
 */
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace varnesk::testing {

// Evaluates a printed formula the way a reader would, in long double with the C library's
// functions: + - * / with the usual precedence, left to right; ^ above them; sqrt(x) and the
// other named functions; parentheses, a leading minus, decimal constants and names looked up in
// `values`.
class FormulaReader {
  public:
    // The text is only viewed, so it has to outlive the reader; the values are taken over.
    FormulaReader(std::string_view text, std::map<std::string, double> values)
        : s_(text), values_(std::move(values)) {}
    long double value() {
        // sum() simply stops at a character it cannot use, so the position must be checked
        // afterwards: "a b" would otherwise pass as a.
        const long double v = sum();
        skip();
        EXPECT_EQ(pos_, s_.size()) << "unread rest of " << s_;
        return v;
    }

  private:
    void skip() {
        while (pos_ < s_.size() && s_[pos_] == ' ')
            ++pos_;
    }
    // Skips spaces but does not consume the character, so after a true answer the caller finds it
    // at pos_.
    bool at(char c) {
        skip();
        return pos_ < s_.size() && s_[pos_] == c;
    }
    long double sum() {
        long double v = product();
        // The loop keeps the running value on the left: 10 - 4 - 3 gives 3, not 9.
        while (at('+') || at('-')) {
            const char op = s_[pos_++];
            const long double r = product();
            v = op == '+' ? v + r : v - r;
        }
        return v;
    }
    long double product() {
        long double v = power();
        while (at('*') || at('/')) {
            const char op = s_[pos_++];
            const long double r = power();
            v = op == '*' ? v * r : v / r;
        }
        return v;
    }
    long double power() {
        const long double base = factor();
        if (!at('^'))
            return base;
        ++pos_;
        // The exponent is read by power() again, so a chain groups from the right: 2 ^ 3 ^ 2 is 2
        // ^ 9 = 512. factor() takes a minus, so a ^ -1.5 needs no brackets.
        return std::pow(base, power());
    }
    long double bracketed() {
        EXPECT_TRUE(at('(')) << "no '(' at " << pos_ << " of " << s_;
        ++pos_;
        const long double v = sum();
        EXPECT_TRUE(at(')')) << "no ')' at " << pos_ << " of " << s_;
        ++pos_;
        return v;
    }
    long double factor() {
        if (at('('))
            return bracketed();
        if (at('-')) {
            ++pos_;
            return -factor();
        }
        // The at() calls above have already skipped the spaces, so the token starts here.
        const std::size_t start = pos_;
        if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
            while (pos_ < s_.size() &&
                   (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
                ++pos_;
            // Constants are rounded to double first, so 1.46 in the text equals the literal 1.46
            // in the code.
            return std::stod(std::string(s_.substr(start, pos_ - start)));
        }
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
            ++pos_;
        const std::string name(s_.substr(start, pos_ - start));
        // A name followed by a bracket is a function, any other is looked up in the values.
        if (at('('))
            return function(name, bracketed());
        EXPECT_TRUE(values_.contains(name)) << "unknown name '" << name << "' in " << s_;
        return values_.contains(name) ? values_.at(name) : 0.0;
    }
    long double function(const std::string& name, long double x) {
        // The pointer type selects the long double overload of each function.
        const std::map<std::string, long double (*)(long double)> known{
            {"sqrt", std::sqrt}, {"exp", std::exp},   {"log", std::log},
            {"sinh", std::sinh}, {"cosh", std::cosh}, {"tanh", std::tanh},
            {"sin", std::sin},   {"cos", std::cos},   {"tgamma", std::tgamma}};
        const auto f = known.find(name);
        EXPECT_NE(f, known.end()) << "unknown function '" << name << "' in " << s_;
        return f == known.end() ? 0.0L : f->second(x);
    }

    std::string_view s_;
    std::map<std::string, double> values_;
    std::size_t pos_ = 0;
};

} // namespace varnesk::testing
