#!/usr/bin/env bash
# The core, the command-line tool and their tests built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the run), warnings as errors; the same build
# holds the fuzzers of the fuzzing stage, and its core counts the lines and branches the tests
# run, for the coverage stage. Then clang-tidy over the core and the simulator with the checks of
# .clang-tidy, which must report nothing.
set -euo pipefail
root=${VARNESK_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
. "$root/scripts/lib.sh"
build=$root/build-rel-asan

varnesk_configure_sanitized "$root" "$build"
cmake --build "$build" -j2
# Every test program and every command-line run a test starts adds its counts to a pool of
# four files per program (%4m), merged as they are written.
rm -rf "$build/coverage"
LLVM_PROFILE_FILE="$build/coverage/core-%4m.profraw" \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
    LSAN_OPTIONS=suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$build" --output-on-failure -j2

# clang-tidy reads the compile commands of the same clang build.
if ! run-clang-tidy-14 -quiet -j 2 -p "$build" -clang-tidy-binary clang-tidy-14 "$root/src/(core|simulation)/.*\\.cpp\$" >"$build/tidy.log" 2>&1; then
    grep -E '(warning|error):' "$build/tidy.log" | sort -u
    echo "clang-tidy reports findings in the core or the simulator"
    exit 1
fi
echo "clang-tidy: the core and the simulator are clean"
