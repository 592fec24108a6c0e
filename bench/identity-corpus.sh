#!/usr/bin/env bash
# Runs a fixed corpus of varnesk-cli invocations and writes what each prints (standard output,
# standard error, exit status and any file it writes) into a folder, one file an invocation, so
# that two builds can be compared byte for byte:
#   bench/identity-corpus.sh OLD/bin/varnesk-cli /tmp/old
#   bench/identity-corpus.sh NEW/bin/varnesk-cli /tmp/new
#   diff -r /tmp/old /tmp/new          # empty where a change alters no output
# The corpus covers both pages, every action, tables in both languages, JSON, --explain, checks,
# stops, batch and sweep CSV, design files, reports, the build on several cores, insulations and
# materials, the catalogue listings, usage errors, --help, the build in the circuit simulator,
# interleaved windings, MAS documents written and read, design files that keep a build, and
# refused settings.
set -euo pipefail
[ $# -eq 2 ] || {
    echo "usage: $0 VARNESK-CLI OUTPUT-FOLDER" >&2
    exit 2
}
cli=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C.UTF-8

count=0
# case NAME [STDIN-FILE] -- ARGS...: one invocation; files it writes into the working folder are
# appended to its record.
case_() {
    local name=$1 input=/dev/null
    shift
    if [ "$1" != -- ]; then
        input=$1
        shift
    fi
    shift
    rm -rf "$work/files" && mkdir "$work/files"
    local status=0
    (cd "$work/files" && "$cli" "$@" <"$input" >"$work/stdout" 2>"$work/stderr") || status=$?
    {
        echo "# varnesk-cli $*"
        echo "# status $status"
        echo "# stdout"
        cat "$work/stdout"
        echo "# stderr"
        cat "$work/stderr"
        for f in "$work"/files/*; do
            [ -e "$f" ] || continue
            echo "# file $(basename "$f")"
            cat "$f"
        done
    } >"$out/$(printf '%03d' "$count")-$name.txt"
    count=$((count + 1))
}

charger=(ssr Vo=5 Io=2 Iocp=2.5 Vovp=6 Vf=0.45 ef=82 Vor=90 f=65 Bmax=3000 Krf=0.6)
adapter=(ssr Vo=24 Io=2.5 Iocp=3 Vovp=28 Vor=100 Bmax=3000 Krf=0.5)
psr12=(psr ACVmin=85 ACVmax=265 Vo=12 Io=1 efficiency=84 f=65 Vf=0.5 Vor=110)

# The pages, their actions and outputs.
for page in psr ssr; do
    case_ "$page-defaults" -- "$page"
    case_ "$page-clear" -- "$page" clear
    case_ "$page-design" -- "$page" design
    case_ "$page-design-en" -- "$page" design --language=en
    case_ "$page-all-json" -- "$page" design choose verify --json
    case_ "$page-explain" -- "$page" design choose verify --explain
    case_ "$page-fields" -- "$page" --fields
    case_ "$page-fields-json" -- "$page" --fields --json
    case_ "$page-comma" -- "$page" design verify --decimal-symbol=,
    case_ "$page-strict" -- "$page" design --strict
    case_ "$page-help" -- "$page" --help
done
case_ ssr-stop -- ssr Io=-2 design
case_ ssr-stop-json -- ssr Vo=5V design --json
case_ psr-check-parameters -- psr design --switch-rating=500 --saturation=3500 --json
case_ psr-typo -- psr Voo=5 design
case_ psr-no-item -- psr frobnicate

# Batch and sweeps.
printf 'Vo,Io\n5,2\n12,1\n24,x\n' >"$work/designs.csv"
case_ ssr-batch "$work/designs.csv" -- ssr --batch design verify
case_ ssr-batch-json "$work/designs.csv" -- ssr --batch design verify --json
case_ psr-sweep -- psr --sweep Vor=60:100:5 --sweep Bm=2500:3400:3 design choose verify --jobs 1
case_ psr-sweep-passing -- psr --sweep Vor=60:100:9 design choose verify --passing --jobs 1

# Design files.
# A design file as the window writes it, made from the command line's JSON of the same design.
"$cli" ssr Vo=12 Io=1 design --json | python3 -c '
import json, sys
run = json.load(sys.stdin)
print(json.dumps({"page": run["page"], "decimalSymbol": run["decimalSymbol"], "fields": run["fields"],
                  "computed": ["n"]}))' >"$work/ssr.varnesk"
case_ ssr-open -- ssr --open ../ssr.varnesk design verify
printf '{"page":"ssr","fields":' >"$work/bad.varnesk"
case_ ssr-open-bad -- ssr --open ../bad.varnesk

# Reports.
case_ ssr-report -- ssr design choose verify --report r.html
case_ psr-report-en -- psr design choose verify --language=en --report r.html

# The build.
case_ charger-etd34 -- "${charger[@]}" --core 'ETD 34' design choose verify build
case_ charger-epc25-json -- "${charger[@]}" --core 'EPC 25' design choose verify build --json
case_ charger-epc25-explain -- "${charger[@]}" --core 'EPC 25' design choose verify build --explain
case_ charger-auto -- "${charger[@]}" --core auto design choose verify build
case_ charger-auto-json -- "${charger[@]}" --core auto design choose verify build --json
case_ charger-tiw -- "${charger[@]}" --core 'EFD 25' --insulation tiw design choose verify build
case_ charger-margin11 -- "${charger[@]}" --core 'ETD 34' --margin 11 design choose verify build --json
case_ charger-settings -- "${charger[@]}" --core 'E 25/13/7' --current-density 4 --supply-current 5 \
    --tape-layers 2 --tape-thickness 0.05 --fill-limit 0.3 --ambient 50 design choose verify build
case_ charger-grade1 -- "${charger[@]}" --core 'RM 10' --enamel grade1 design choose verify build --json
case_ charger-report -- "${charger[@]}" --core 'EPC 25' design choose verify build --report b.html
case_ adapter-etd34 -- "${adapter[@]}" --core 'ETD 34' design choose verify build
case_ adapter-etd34-json -- "${adapter[@]}" --core 'ETD 34' design choose verify build --json
case_ adapter-explain -- "${adapter[@]}" --core 'ETD 39' design choose verify build --explain
case_ psr12-auto -- "${psr12[@]}" --core auto design choose verify build
case_ psr12-etd29 -- "${psr12[@]}" --core 'ETD 29' design choose verify build --json
case_ psr12-explain -- "${psr12[@]}" --core 'E 25/13/7' design choose verify build --explain
case_ psr-defaults-build -- psr --core 'EFD 20' design choose verify build --json
case_ psr-build-small -- psr --core 'EPC 10' design choose verify build --json
case_ ssr-build-batch "$work/designs.csv" -- ssr --batch --core 'ETD 34' design choose verify build
case_ ssr-build-sweep -- ssr Vo=5 Io=2 Iocp=2.5 Vovp=6 Vf=0.45 ef=82 f=65 Bmax=3000 Krf=0.6 --sweep Vor=80:120:3 --core auto design choose verify build --jobs 1
case_ build-no-core -- ssr design build

# Catalogues.
case_ cores -- ssr --cores
case_ cores-json -- ssr --cores --json
case_ wires -- ssr --wires
case_ materials -- ssr --materials --json
case_ bad-core -- ssr --core 'XYZ 1' design
case_ help -- --help

# The build in the circuit simulator, last so that the cases before keep their numbers.
case_ charger-simulate -- "${charger[@]}" --core 'EPC 25' design choose verify build simulate --explain
case_ charger-simulate-json -- "${charger[@]}" --core 'EPC 25' design choose verify build simulate --json
case_ charger-spice -- "${charger[@]}" --core 'EPC 25' design choose verify build --spice c.cir
case_ psr12-simulate -- "${psr12[@]}" --core 'ETD 29' design choose verify build simulate
# Interleaved windings, MAS exchange, design files that keep a build, and refused settings, after
# the cases before so that theirs keep their numbers.
case_ charger-psp -- "${charger[@]}" --core 'ETD 34' --arrangement psp design choose verify build
case_ adapter-psp-json -- "${adapter[@]}" --core 'ETD 34' --arrangement psp design choose verify build --json
case_ adapter-psp-explain -- "${adapter[@]}" --core 'ETD 34' --arrangement psp design choose verify build --explain
case_ adapter-psp-report -- "${adapter[@]}" --core 'ETD 34' --arrangement psp design choose verify build --report p.html
case_ charger-mas -- "${charger[@]}" --core 'EPC 25' design choose verify build --mas c.mas.json
case_ adapter-psp-tiw-mas -- "${adapter[@]}" --core 'ETD 34' --arrangement psp --insulation tiw design choose verify build --mas a.mas.json
"$cli" "${charger[@]}" --core 'EPC 25' design choose verify build --mas "$work/charger.mas.json" >/dev/null
case_ charger-open-mas -- "${charger[@]}" --open-mas ../charger.mas.json design choose verify build --json
case_ charger-save -- "${charger[@]}" --core 'ETD 34' --arrangement psp --clamp-ratio 1.4 --switch-rating 700 \
    design choose verify build --save d.varnesk
"$cli" "${charger[@]}" --core 'ETD 34' --arrangement psp --clamp-ratio 1.4 --switch-rating 700 \
    design choose verify build --save "$work/charger.varnesk" >/dev/null
case_ charger-open-build -- ssr --open ../charger.varnesk build --json
case_ charger-auto-psp-json -- "${charger[@]}" --core auto --arrangement psp design choose verify build --json
case_ ssr-batch-auto-json "$work/designs.csv" -- ssr --batch --core auto design choose verify build --json
case_ ssr-sweep-build-json -- ssr Vo=5 Io=2 Iocp=2.5 Vovp=6 Vf=0.45 ef=82 f=65 Bmax=3000 Krf=0.6 --sweep Vor=80:100:2 --core 'ETD 34' design choose verify build --json --jobs 1
case_ refused-current-density -- "${charger[@]}" --core 'ETD 34' --current-density 0 design choose verify build
case_ refused-switch-rating -- "${charger[@]}" --core 'ETD 34' --switch-rating -5 design choose verify build
case_ refused-margin -- "${charger[@]}" --core 'ETD 34' --margin x design choose verify build
case_ refused-clamp-ratio -- "${charger[@]}" --core 'ETD 34' --clamp-ratio 0 design choose verify build
case_ adapter-psp-spice -- "${adapter[@]}" --core 'ETD 34' --arrangement psp design choose verify build --spice a.cir
case_ adapter-psp-simulate-json -- "${adapter[@]}" --core 'ETD 34' --arrangement psp design choose verify build simulate --json
echo "$count invocations written to $out"
