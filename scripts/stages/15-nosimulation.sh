#!/usr/bin/env bash
# The project configured without the circuit simulator (-DVARNESK_SIMULATION=OFF): the core, the
# command-line tool and the window build, pass their tests (simulate and --spice then say they are
# not in this build), and neither program links ngspice.
set -euo pipefail
root=${VARNESK_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build=$root/build-nosim

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNESK_WERROR=ON \
    -DVARNESK_SIMULATION=OFF -DVARNESK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j2
for program in "$build/bin/varnesk-cli" "$build/bin/varnesk"; do
    if ldd "$program" | grep -q ngspice; then
        echo "nosimulation: $(basename "$program") links ngspice in a build without the simulator"
        exit 1
    fi
done
echo "nosimulation: builds and passes without the simulator, and links no ngspice"
