#!/usr/bin/env bash
# Coverage of the core: a --coverage build of the core, the command-line tool and their tests
# (no window), the tests run, then gcovr over src/core with line and branch figures and the
# lines and branches no test reaches. Reports only: no figure is a pass mark.
# Counters are updated atomically: batch and sweep runs compute on several threads, and plain
# counters lose updates there (gcov then prints negative counts that gcovr cannot read).
set -euo pipefail
root=${VARNESK_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=$root/build-rel-cov

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g" \
    -DCMAKE_CXX_FLAGS="--coverage -fprofile-update=atomic" -DCMAKE_EXE_LINKER_FLAGS="--coverage" \
    -DVARNESK_WERROR=ON -DVARNESK_BUILD_GUI=OFF -DVARNESK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2
find "$build" -name '*.gcda' -delete
ctest --test-dir "$build" --output-on-failure -j2

# Branches the compiler adds for exceptions and unreachable code are not the core's own.
common=(--root "$root" --filter "$root/src/core/" --object-directory "$build" --exclude-directories "$build/CMakeFiles"
        --exclude-throw-branches --exclude-unreachable-branches)
echo "== lines not run (file, lines, missing)"
gcovr "${common[@]}" --txt "$build/coverage-lines.txt" --print-summary
grep -v ' 100%' "$build/coverage-lines.txt" || true
echo "== branches not taken"
gcovr "${common[@]}" --branches --txt "$build/coverage-branches.txt"
grep -v ' 100%' "$build/coverage-branches.txt" || true
