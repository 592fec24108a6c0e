# Shared by scripts/run and scripts/test.

# Installs the packages named in the given lists that are not installed yet.
varnesk_install_packages() {
    local wanted=() pkg
    for list in "$@"; do
        while read -r pkg; do
            pkg=${pkg%%#*}
            pkg=${pkg//[[:space:]]/}
            [ -n "$pkg" ] || continue
            dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed' || wanted+=("$pkg")
        done <"$list"
    done
    [ ${#wanted[@]} -eq 0 ] && return 0
    echo "Installing: ${wanted[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${wanted[@]}"
}

# varnesk_configure_sanitized ROOT BUILD: configures BUILD as the clang build with
# AddressSanitizer and UndefinedBehaviorSanitizer that the sanitizer stage tests and the fuzzers
# run from (no window, no benchmarks), warnings as errors; its core counts its lines and branches
# for the coverage stage.
varnesk_configure_sanitized() {
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DVARNESK_SANITIZE=ON -DVARNESK_BUILD_FUZZ=ON -DVARNESK_COVERAGE=ON \
        -DVARNESK_WERROR=ON -DVARNESK_BUILD_GUI=OFF -DVARNESK_BUILD_BENCH=OFF >/dev/null
}
