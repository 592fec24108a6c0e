#pragma once

namespace varnesk {

// `value` rounded to `digits` significant digits (the nearest such decimal), as a chosen part
// and a table's rounded figure take it; zero, infinities and NaN stay as they are.
double significant(double value, int digits);

} // namespace varnesk
