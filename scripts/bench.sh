#!/usr/bin/env bash
# Builds the benchmarks and runs them against a real headless LibreOffice,
# then prints one table: the median of a few repetitions for each, wall time
# and our own CPU time, and the calls each makes into the spreadsheet.
# The whole run takes about two minutes. BUILD_DIR picks another build tree.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
benches=(commands_bench class_setup_bench history_bench import_bench screensaver_bench)

bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${benches[@]}"

export QT_QPA_PLATFORM=offscreen
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT

for bench in "${benches[@]}"; do
  echo "== $bench"
  # Benchmarks that fix their own iteration count (the slow ones) ignore the
  # minimum time; three repetitions give a median on a busy machine.
  "$build/bench/$bench" \
    --benchmark_min_time=0.5 \
    --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true \
    --benchmark_color=false | tee "$results/$bench.txt"
done

echo
echo "Median of 3 repetitions (wall = what the teacher waits; cpu = Quorvane's own work):"
printf '%-48s %12s %12s %8s\n' benchmark wall cpu calls
# Console lines: name, wall, unit, cpu, unit, iterations, then counters.
for b in "${benches[@]}"; do cat "$results/$b.txt"; done | awk '
  $1 ~ /_median$/ {
    name = $1; sub(/_median$/, "", name); sub(/\/real_time$/, "", name); sub(/\/process_time$/, "", name); sub(/\/iterations:[0-9]+$/, "", name)
    calls = "-"
    for (i = 7; i <= NF; i++) if ($i ~ /^calls=/) { calls = $i; sub(/^calls=/, "", calls) }
    printf "%-48s %9s %-2s %9s %-2s %8s\n", name, $2, $3, $4, $5, calls
  }'
