#!/usr/bin/env bash
# Coverage of the core, from the counts its lines and branches kept while the sanitizer stage ran
# the tests (clang's source-based coverage: exact at any optimisation level): line and branch
# figures for each file of src/core and src/simulation, then the lines and the branches no test
# reaches.
# Reports only: no figure is a pass mark.
set -euo pipefail
root=${VARNESK_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=$root/build-rel-asan
counts=$build/coverage

shopt -s nullglob
raw=("$counts"/*.profraw)
if [ ${#raw[@]} -eq 0 ]; then
    echo "no coverage counts in $counts: the sanitizer stage (scripts/stages/10-sanitizers.sh) writes them"
    exit 1
fi
llvm-profdata-14 merge -sparse "${raw[@]}" -o "$build/coverage.profdata"
# llvm-cov warns of "mismatched data" for some functions in the test programs (about a hundred
# of seven thousand records): their counts there do not fit that program's map and are left out
# for it; their lines are counted from the other programs. The figures stay within a few tenths
# of a percent of what gcov measured on a build of its own.

# Every program of the build that links the core holds its share of the map from counts to lines.
objects=()
for program in "$build"/bin/*; do
    [ -x "$program" ] && [ -f "$program" ] && objects+=(-object "$program")
done
cov=(-instr-profile "$build/coverage.profdata" "${objects[@]:1}")
sources=("$root"/src/core/*/*.cpp "$root"/src/core/*/*.h "$root"/src/simulation/*.cpp "$root"/src/simulation/*.h)

echo "== coverage of src/core and src/simulation (lines, branches)"
llvm-cov-14 report "${cov[@]}" -show-branch-summary -show-region-summary=false \
    -show-instantiation-summary=false "${sources[@]}" | tee "$build/coverage-summary.txt"

# Lines never run and branches whose either way was never taken, file by file, from the counts in
# LCOV form: DA:<line>,<count> and BRDA:<line>,<block>,<branch>,<count>.
llvm-cov-14 export "${cov[@]}" -format=lcov "${sources[@]}" >"$build/coverage.lcov"
awk '
    # ranges LIST: " 3 4 5 9" as "3-5, 9".
    function ranges(list,    n, v, i, out, first, last) {
        n = split(list, v, " ")
        for (i = 1; i <= n; i++) {
            if (i == 1 || v[i] != last + 1) {
                if (i > 1) out = out (first == last ? first : first "-" last) ", "
                first = v[i]
            }
            last = v[i]
        }
        return n ? out (first == last ? first : first "-" last) : "none"
    }
    function flush() {
        if (file != "" && (lines != "" || branches != ""))
            printf "%s\n  lines not run: %s\n  branches not taken at lines: %s\n", file, ranges(lines), ranges(branches)
        lines = branches = ""
        delete seen
    }
    /^SF:/ { flush(); file = $0; sub(/^.*\/src\//, "src/", file) }
    /^DA:/ { split(substr($0, 4), a, ","); if (a[2] == 0) lines = lines " " a[1] }
    /^BRDA:/ { split(substr($0, 6), a, ","); if ((a[4] == "-" || a[4] == 0) && !seen[a[1]]++) branches = branches " " a[1] }
    END { flush() }
' "$build/coverage.lcov" >"$build/coverage-missing.txt"
echo "== lines not run and branches not taken"
cat "$build/coverage-missing.txt"
