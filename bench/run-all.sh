#!/bin/bash
# Runs every benchmark against the build in $1 and prints its figures.
# Programs that open windows run on a private virtual display.
set -euo pipefail
build=${1:?usage: run-all.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target benchmarks -j"$(nproc)"
for prog in "$build"/bench/*Bench; do
  [ -x "$prog" ] || continue
  echo "== $(basename "$prog")"
  "$here/../tests/run-with-display.sh" "$prog"
done
for script in "$here"/*.sh; do
  [ "$(basename "$script")" = run-all.sh ] && continue
  echo "== $(basename "$script")"
  "$script" "$build"
done
