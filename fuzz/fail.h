#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A reader's fuzzer found a fault: says what, and on which item of the input, and stops, so that
// libFuzzer keeps the input.
[[noreturn]] inline void fuzzFail(const char* reader, const char* what, const std::string& item = {}) {
    std::fprintf(stderr, "%s: %s%s%s\n", reader, what, item.empty() ? "" : ": ", item.c_str());
    std::abort();
}
