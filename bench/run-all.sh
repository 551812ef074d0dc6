#!/bin/bash
# Runs every benchmark against the build in $1 and prints one table: each
# figure of ours beside its peer (another program, the toolkit's own
# control, or a physical limit) measured in the same run, and their ratio.
# Each program's full output goes to $1/bench.log.
#
# TAVREL_BENCH_SCALE (default 0.25) scales the workloads down so that the
# whole run takes a few minutes; 1 runs the full sizes named in each
# program. Programs that open windows run on a private virtual display.
set -euo pipefail
build=${1:?usage: run-all.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
export TAVREL_BENCH_SCALE=${TAVREL_BENCH_SCALE:-0.25}
log="$build/bench.log"
cmake --build "$build" --target benchmarks -j"$(nproc)" >/dev/null
: >"$log"
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT

# run NAME COMMAND...: the command's output to the log, its rows kept.
run() {
  local name=$1
  shift
  echo "== $name" >>"$log"
  local start=$SECONDS
  if ! "$@" >"$rows.out" 2>&1; then
    echo "!! $name failed; see $log" >&2
  fi
  cat "$rows.out" >>"$log"
  grep $'^@row\t' "$rows.out" | sed "s/^@row\t/$name\t/" >>"$rows" || true
  echo "   ($((SECONDS - start)) s)" >>"$log"
  rm -f "$rows.out"
}

for prog in "$build"/bench/*Bench; do
  [ -x "$prog" ] || continue
  run "$(basename "$prog")" "$here/../tests/run-with-display.sh" "$prog"
done
for script in "$here"/*.sh; do
  [ "$(basename "$script")" = run-all.sh ] && continue
  run "$(basename "$script")" "$script" "$build"
done

load=$(cut -d' ' -f1-3 /proc/loadavg)
printf 'Benchmarks at scale %s on %s cores, %s GiB RAM, load average %s at the end.\n' \
  "$TAVREL_BENCH_SCALE" "$(nproc)" "$(awk '/MemTotal/ { printf "%.0f", $2 / 1048576 }' /proc/meminfo)" "$load"
printf 'Ratio = ours / peer: below 1 is faster (or smaller) than the peer.\n\n'
awk -F'\t' '
  function fmt(v) { return v >= 100 ? sprintf("%.0f", v) : v >= 1 ? sprintf("%.1f", v) : sprintf("%.3g", v) }
  BEGIN { printf "| %s | %s | %s | %s | %s | %s |\n|---|---|---:|---|---:|---:|\n", "benchmark", "figure", "ours", "peer or limit", "peer", "ratio" }
  { ratio = ($5 > 0) ? sprintf("%.2f", $3 / $5) : "-"
    printf "| %s | %s | %s %s | %s | %s %s | %s |\n", $1, $2, fmt($3), $6, $4, fmt($5), $6, ratio }
' "$rows"
