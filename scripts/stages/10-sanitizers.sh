#!/usr/bin/env bash
# The core, the command-line tool and their tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the run), warnings as errors; then clang-tidy
# over the core with the checks of .clang-tidy, which must report nothing.
set -euo pipefail
root=${VARNESK_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=$root/build-rel-asan
tidy=$root/build-rel-tidy

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
    -DVARNESK_WERROR=ON -DVARNESK_BUILD_GUI=OFF -DVARNESK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$build" --output-on-failure -j2

# clang-tidy reads the compile commands of a clang configuration of the same tree.
cmake -S "$root" -B "$tidy" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVARNESK_BUILD_GUI=OFF -DVARNESK_BUILD_BENCH=OFF -DVARNESK_BUILD_TESTS=OFF >/dev/null
if ! run-clang-tidy-14 -quiet -j 2 -p "$tidy" -clang-tidy-binary clang-tidy-14 "$root/src/core/.*\\.cpp\$" >"$tidy/tidy.log" 2>&1; then
    grep -E '(warning|error):' "$tidy/tidy.log" | sort -u
    echo "clang-tidy reports findings in the core"
    exit 1
fi
echo "clang-tidy: the core is clean"
