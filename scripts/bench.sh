#!/usr/bin/env bash
# Builds the benchmarks and runs them against a real LibreOffice.
#
#   bash scripts/bench.sh               headless Calc (what CI runs), one table
#   bash scripts/bench.sh visible       the same with Calc's windows shown on a
#                                       private Xvfb display, as the teacher sees it
#   bash scripts/bench.sh paired [N]    N rounds (default 3) of each command in
#                                       turns: ours and the direct-UNO floor doing
#                                       the same work, headless and visible;
#                                       prints each round's times and ratios
#
# Tables show the median of 3 repetitions: wall time, our own CPU time and the
# calls each command makes into the spreadsheet. The prepared workbooks (the
# template; 15 generated classes of 72 students with every mark filled) are
# made once per run and shared by the benchmark programs. BUILD_DIR picks
# another build tree.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
mode="${1:-headless}"
benches=(commands_bench class_setup_bench floor_bench history_bench import_bench screensaver_bench)

bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${benches[@]}"

export QT_QPA_PLATFORM=offscreen
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/cache"
export QUORVANE_BENCH_CACHE="$work/cache"

# A display of our own: Xvfb picks a free number and tells it on fd 3.
start_display() {
  if [ -n "${QUORVANE_BENCH_DISPLAY:-}" ]; then  # a display of the caller's, already running
    export DISPLAY="$QUORVANE_BENCH_DISPLAY"
    echo "Calc visible on Xvfb display $DISPLAY"
    return
  fi
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  echo "Calc visible on Xvfb display $DISPLAY"
}

# Median-of-3 table of every benchmark.
table() {
  for bench in "${benches[@]}"; do
    echo "== $bench"
    "$build/bench/$bench" \
      --benchmark_min_time=0.5 \
      --benchmark_repetitions=3 \
      --benchmark_report_aggregates_only=true \
      --benchmark_color=false | tee "$work/$bench.txt"
  done
  echo
  echo "Median of 3 repetitions (wall = what the teacher waits; cpu = Quorvane's own work):"
  printf '%-56s %12s %12s %8s\n' benchmark wall cpu calls
  # Console lines: name, wall, unit, cpu, unit, iterations, then counters.
  for b in "${benches[@]}"; do cat "$work/$b.txt"; done | awk '
    $1 ~ /_median$/ {
      name = $1; sub(/_median$/, "", name); sub(/\/real_time$/, "", name); sub(/\/process_time$/, "", name); sub(/\/iterations:[0-9]+$/, "", name)
      calls = "-"
      for (i = 7; i <= NF; i++) if ($i ~ /^calls=/) { calls = $i; sub(/^calls=/, "", calls) }
      printf "%-56s %9s %-2s %9s %-2s %8s\n", name, $2, $3, $4, $5, calls
    }'
}

# One benchmark: "wall_ms cpu_ms calls to_message_ms". The slow ones run
# once; the quick ones (a comment save, a paper analysis) five times for
# MIN_TIME/5 seconds each, and the median of the five counts.
one() {
  local bench=$1 filter=$2 min_time=${3:-0.01} repeat=()
  if [ "$min_time" != 0.01 ]; then
    repeat=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
    min_time=$(awk -v t="$min_time" 'BEGIN { print t / 5 }')
  fi
  "$build/bench/$bench" --benchmark_filter="$filter" --benchmark_min_time="$min_time" "${repeat[@]}" \
    --benchmark_color=false 2>/dev/null |
    awk -v aggregated="${#repeat[@]}" '$1 ~ /^BM_/ && (aggregated == 0 || $1 ~ /_median$/) {
      calls = "-"; msg = "-"
      for (i = 7; i <= NF; i++) {
        if ($i ~ /^calls=/) { calls = $i; sub(/^calls=/, "", calls) }
        if ($i ~ /^to_message_ms=/) {
          msg = $i; sub(/^to_message_ms=/, "", msg)
          if (msg ~ /k$/) { sub(/k$/, "", msg); msg = sprintf("%.1f", msg * 1000) }
        }
      }
      w = $2; if ($3 == "us") w /= 1000; c = $4; if ($5 == "us") c /= 1000
      printf "%.1f %.1f %s %s\n", w, c, calls, msg; exit }'
}

# Each command: ours, and the floor's benchmark doing the same work (the
# floor's /2 variant holds Calc the way the program does, its fastest), and
# how long the quick ones run.
commands=(
  "start    commands_bench    ^BM_StartToVisibleWorkbook    ^BM_Floor_StartToVisibleWorkbook        0.01"
  "generate class_setup_bench ^BM_GenerateFifteenClasses    ^BM_Floor_GenerateFifteenClasses/2/     0.01"
  "reset    class_setup_bench ^BM_ResetDataSheetFifteenFull ^BM_Floor_ResetDataSheetFifteenFull/2/  0.01"
  "delete   class_setup_bench ^BM_DeleteFifteenFullClasses  ^BM_Floor_DeleteFifteenFullClasses      0.01"
  "comment  commands_bench    ^BM_CommentSave               ^BM_Floor_CommentSave                   5"
  "analysis commands_bench    ^BM_PaperAnalysis             ^BM_Floor_PaperAnalysis                 5"
)

row() {  # round command, then wall cpu calls for ours headless, floor headless, ours visible, floor visible
  printf '%-6s %-12s %22s %22s %22s %22s %9s %9s\n' "$1" "$2" "$3 ($4, $5)" "$6 ($7, $8)" "$9 (${10}, ${11})" \
    "${12} (${13}, ${14})" "$(awk -v a="$3" -v b="$6" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="$9" -v b="${12}" 'BEGIN { printf "%.2f", a / b }')" | tee -a "$work/paired.txt"
}

paired() {
  local rounds=$1
  export QUORVANE_BENCH_ITERATIONS=1
  printf '%-6s %-12s %22s %22s %22s %22s %9s %9s\n' round command "ours headless" "floor headless" \
    "ours visible" "floor visible" headless/ visible/
  printf '%-6s %-12s %22s %22s %22s %22s\n' "" "" "ms (cpu, calls)" "ms (cpu, calls)" "ms (cpu, calls)" "ms (cpu, calls)"
  for r in $(seq 1 "$rounds"); do
    for c in "${commands[@]}"; do
      read -r name bench ours floor min_time <<<"$c"
      read -r hw hc hn hm <<<"$(QUORVANE_BENCH_VISIBLE=0 one "$bench" "$ours" "$min_time")"
      read -r fhw fhc fhn fhm <<<"$(QUORVANE_BENCH_VISIBLE=0 one floor_bench "$floor" "$min_time")"
      read -r vw vc vn vm <<<"$(QUORVANE_BENCH_VISIBLE=1 one "$bench" "$ours" "$min_time")"
      read -r fw fc fn fm <<<"$(QUORVANE_BENCH_VISIBLE=1 one floor_bench "$floor" "$min_time")"
      row "$r" "$name" "$hw" "$hc" "$hn" "$fhw" "$fhc" "$fhn" "$vw" "$vc" "$vn" "$fw" "$fc" "$fn"
      # Generating also says how long the teacher waits for its message
      # (the workbook saved; closing and quitting follow the OK).
      if [ "$hm" != "-" ] && [ "$fhm" != "-" ]; then
        row "$r" "$name-msg" "$hm" - - "$fhm" - - "$vm" - - "$fm" - -
      fi
    done
  done
  echo
  echo "Median ratio to the floor over $rounds rounds (ours headless / floor headless, ours visible / floor visible):"
  awk '{ h[$2] = h[$2] " " $(NF - 1); v[$2] = v[$2] " " $NF }
    function median(list,   a, n, i, j, t) {
      n = split(list, a, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END { for (c in h) printf "  %-12s headless %.2f  visible %.2f\n", c, median(h[c]), median(v[c]) }' "$work/paired.txt"
}

case "$mode" in
  headless) table ;;
  visible) start_display; export QUORVANE_BENCH_VISIBLE=1; table ;;
  paired) start_display; paired "${2:-3}" ;;
  *) echo "usage: $0 [headless|visible|paired [ROUNDS]]" >&2; exit 2 ;;
esac
echo
echo "Load while measuring: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) on $(nproc) cores"
