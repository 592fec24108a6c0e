#!/usr/bin/env bash
# Bounded fuzzing: the libFuzzer targets of the sanitizer build (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer on; built there unless already), checks the exact references on the documented texts,
# replays the regression corpus and runs each target for a fixed number of inputs from the
# committed seeds. About a minute of fuzzing in all; scripts/fuzz-long is the long run.
set -euo pipefail
root=${VARNESK_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
. "$root/scripts/lib.sh"
build=$root/build-rel-asan
bin=$build/bin
fuzz=$root/fuzz

[ -f "$build/build.ninja" ] || varnesk_configure_sanitized "$root" "$build"
cmake --build "$build" -j2 --target fuzzers
"$bin/reference_check"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The core's coverage counts of the fuzz runs are not kept: coverage is what the tests reach.
export LLVM_PROFILE_FILE="$work/fuzz-%m.profraw"

# fuzz TARGET CORPUS RUNS [libFuzzer options]: new inputs go to a scratch copy of the seeds,
# so the committed corpus never changes; the regression inputs are read with them.
fuzz_target() {
    local target=$1 corpus=$2 runs=$3
    shift 3
    mkdir -p "$work/$target"
    cp "$fuzz/corpus/$corpus"/* "$work/$target/"
    local log=$work/$target.log
    if ! "$bin/$target" -runs="$runs" -seed=1 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/$target-" "$@" "$work/$target" "$fuzz/regression/$corpus" >"$log" 2>&1; then
        tail -n 60 "$log"
        for artifact in "$work/$target"-*; do
            [ -e "$artifact" ] && echo "failing input $(basename "$artifact"): $(base64 -w0 "$artifact")"
        done
        echo "fuzz target $target failed"
        return 1
    fi
    echo "$target: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$log"), $(grep 'cov:' "$log" | tail -n1 | grep -o 'cov: [0-9]*' || true)"
}

fuzz_target fuzz_read read 600000 -max_len=256 -dict="$fuzz/read.dict"
fuzz_target fuzz_write write 300000 -max_len=32
fuzz_target fuzz_chain chain 150000 -max_len=4096
fuzz_target fuzz_chain_mpfr chain 60000 -max_len=4096
fuzz_target fuzz_extended extended 600000 -max_len=28
fuzz_target fuzz_designfile designfile 20000 -max_len=4096
fuzz_target fuzz_table table 40000 -max_len=1024
fuzz_target fuzz_maswires maswires 30000 -max_len=1024
fuzz_target fuzz_masdocument masdocument 20000 -max_len=2048
