#pragma once

namespace varnesk {

// Why an extended-precision operation refused to give a value. Every one of these ends a
// calculation step; underflow and inexact results are not faults.
enum class ArithmeticFault {
    divisionByZero,   // a non-zero number divided by zero
    invalidOperation, // zero divided by zero
    overflow,         // a result beyond the extended range, or beyond the double range when stored
    outsideDomain,    // a function's argument where it has no finite real value: sqrt(-1), log(0)
};

// Thrown by the checked operations of the extended types.
struct ArithmeticError {
    ArithmeticFault fault;
};

} // namespace varnesk
