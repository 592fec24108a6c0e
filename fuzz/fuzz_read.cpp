// Differential fuzzer: parseNumber and readNumber against the exact reading reference.
// Input: one byte choosing the decimal symbol, then the text.

#include "number/numbertext.h"
#include "reference.h"
#include "symbols.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace varnesk;

namespace {

const char* statusName(ReadStatus s) {
    switch (s) {
    case ReadStatus::ok:
        return "ok";
    case ReadStatus::notANumber:
        return "not a number";
    case ReadStatus::outOfRange:
        return "out of range";
    }
    return "?";
}

// Puts the reference's status in the core's enum so the two can be compared directly. The switch
// covers all three enumerators, so the last return is reached only by a value outside them.
ReadStatus expectedStatus(reference::Status s) {
    switch (s) {
    case reference::Status::ok:
        return ReadStatus::ok;
    case reference::Status::notANumber:
        return ReadStatus::notANumber;
    case reference::Status::outOfRange:
        return ReadStatus::outOfRange;
    }
    return ReadStatus::notANumber;
}

// Prints both results and aborts, so callers need no return after it. The text is a view with no
// closing NUL, so the precision of %.*s bounds the read, at 200 bytes at most; %a shows a value
// exactly.
[[noreturn]] void disagree(std::string_view text, DecimalSymbol symbol, const char* what,
                           ReadStatus gotStatus, double got, ReadStatus wantStatus, double want) {
    std::fprintf(stderr,
                 "readNumber disagrees (%s) for separator U+%04X, text [%.*s] (%zu bytes):\n  core: %s %a\n  "
                 "exact: %s %a\n",
                 what, static_cast<unsigned>(symbol.codePoint()),
                 static_cast<int>(text.size() > 200 ? 200 : text.size()), text.data(), text.size(),
                 statusName(gotStatus), got, statusName(wantStatus), want);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Only the symbol byte is required: a one-byte input tests the empty text.
    if (size < 1)
        return 0;
    const DecimalSymbol symbol = fuzzsupport::symbolFromByte(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const ReadResult got = parseNumber(text, symbol);
    const reference::Reading want = reference::read(text, symbol.utf8());
    const ReadStatus wantStatus = expectedStatus(want.status);
    if (got.status != wantStatus)
        disagree(text, symbol, "status", got.status, got.value, wantStatus, want.value);
    // memcmp tells the zeros apart, which == would not: "-." must give -0.0, not 0.0.
    if (got.status == ReadStatus::ok && std::memcmp(&got.value, &want.value, sizeof got.value) != 0)
        disagree(text, symbol, "value", got.status, got.value, wantStatus, want.value);

    // readNumber raises for both kinds of failure, naming the text.
    try {
        // The result of parseNumber already matches the reference here, so readNumber is compared
        // with it alone. A disagreement aborts instead of throwing, so the handler below cannot
        // swallow it.
        const double v = readNumber(text, symbol);
        if (got.status != ReadStatus::ok || std::memcmp(&v, &got.value, sizeof v) != 0)
            disagree(text, symbol, "readNumber returned", ReadStatus::ok, v, got.status, got.value);
    } catch (const NumberTextError& e) {
        if (got.status == ReadStatus::ok)
            disagree(text, symbol, "readNumber raised", ReadStatus::notANumber, 0.0, got.status, got.value);
        // what() is a C string, so a text with a NUL byte shows only up to it.
        const std::string message = invalidNumberMessage(text);
        // The length-based compare checks the whole text, NUL bytes included, from the message's
        // second character on; strcmp stops at the first NUL.
        if (e.text() != text || message.compare(1, text.size(), text) != 0 ||
            std::strcmp(e.what(), message.c_str()) != 0)
            disagree(text, symbol, "error message", got.status, 0.0, got.status, 0.0);
    }
    return 0;
}
