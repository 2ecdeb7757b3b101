#!/bin/sh
# Times civ2maps show --png on the largest file it reads (a ToT 1.1 game
# with four maps of 65535 tiles, about 3.4 MB) at scales 4 and 32, and
# reports peak memory.
#
#   bench/picture.sh [BUILD_DIR]     (default build/bench, a Release build)
#
# Targets: at scale 32 (64 times the pixels of scale 4)
# peak memory below the file's size plus 16 MB, since rows are compressed
# and written as they are drawn; and time per pixel within twice that of
# scale 4. The exit status is 1 if one is missed.
# RUNS (environment, default 3) runs of each; the fastest counts.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/bench}
RUNS=${RUNS:-3}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCIV2_BUILD_TESTS=OFF -DCIV2_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target civ2maps make_bench_files -j2 >/dev/null
civ2maps=$build/civ2maps/civ2maps

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_bench_files" "$work"
file=$work/large.sav
cat "$file" >/dev/null

# run SCALE: "MILLISECONDS PEAK_KB PIXELS" of the fastest of RUNS runs.
run() {
    best_ms=
    peak=0
    i=0
    while [ $i -lt "$RUNS" ]; do
        start=$(date +%s%N)
        /usr/bin/time -o "$work/peak" -f '%M' "$civ2maps" show "$file" --png "$work/p.png" --scale "$1" \
            >"$work/out" 2>&1
        end=$(date +%s%N)
        took=$(((end - start) / 1000000))
        if [ -z "$best_ms" ] || [ "$took" -lt "$best_ms" ]; then best_ms=$took; fi
        kb=$(tail -n 1 "$work/peak")
        if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
        i=$((i + 1))
    done
    size=$(sed -n 's/^Picture: .* (\([0-9]*\) x \([0-9]*\) pixels)$/\1 \2/p' "$work/out")
    pixels=$(echo "$size" | awk '{ print $1 * $2 }')
    echo "$best_ms $peak $pixels"
}

set -- $(run 4)
ms4=$1 peak4=$2 pixels4=$3
set -- $(run 32)
ms32=$1 peak32=$2 pixels32=$3
file_kb=$((($(wc -c <"$file") + 1023) / 1024))
limit=$((file_kb + 16384))
ns4=$(awk -v t="$ms4" -v p="$pixels4" 'BEGIN { printf "%.2f", t * 1e6 / p }')
ns32=$(awk -v t="$ms32" -v p="$pixels32" 'BEGIN { printf "%.2f", t * 1e6 / p }')
ratio=$(awk -v a="$ns32" -v b="$ns4" 'BEGIN { printf "%.2f", a / b }')

printf 'civ2maps show --png, %s KB file\n' "$file_kb"
printf '  scale 4:  %9s pixels %7s ms %6s ns/pixel %7s KB peak\n' "$pixels4" "$ms4" "$ns4" "$peak4"
printf '  scale 32: %9s pixels %7s ms %6s ns/pixel %7s KB peak\n' "$pixels32" "$ms32" "$ns32" "$peak32"
failures=0
verdict=ok
if [ "$peak32" -ge "$limit" ]; then verdict=MISSED; failures=$((failures + 1)); fi
echo "  peak memory at scale 32: $peak32 KB (target below $limit KB): $verdict"
verdict=ok
if awk -v r="$ratio" 'BEGIN { exit !(r > 2) }'; then verdict=MISSED; failures=$((failures + 1)); fi
echo "  time per pixel at scale 32: ${ratio}x that of scale 4 (target 2x): $verdict"
[ "$failures" -eq 0 ]
