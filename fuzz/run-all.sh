#!/bin/bash
# Runs every fuzz program of a fuzz build for a given time, a few at a time,
# each on its own virtual display (the List View's target builds windows).
# Usage: fuzz/run-all.sh BUILD_DIR SECONDS JOBS [ENTRY...]
# The corpus grows in BUILD_DIR/fuzz-corpus/<entry>, seeded from fuzz/seeds
# and, for the entries that read property lists, from the small files of the
# public corpus when ../shared/testdata is there. Inputs that fail land in
# BUILD_DIR/fuzz-artifacts/<entry>/, the logs in BUILD_DIR/fuzz-logs/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=${2:-600}
jobs=${3:-3}
shift $(( $# < 3 ? $# : 3 ))
entries=("$@")
if [ ${#entries[@]} -eq 0 ]; then
  for program in "$build"/fuzz/fuzz_*; do
    entries+=("${program##*/fuzz_}")
  done
fi
testdata=${TAVREL_TESTDATA:-$here/../../shared/testdata}

for entry in "${entries[@]}"; do
  corpus=$build/fuzz-corpus/$entry
  mkdir -p "$corpus" "$build/fuzz-artifacts/$entry" "$build/fuzz-logs"
  [ -d "$here/seeds/$entry" ] && cp -n "$here/seeds/$entry"/* "$corpus"/ 2>/dev/null || true
  case $entry in
    PlistConversion|ListViewRows|XmlLongTexts)
      if [ -d "$testdata/plist-corpus" ]; then
        find "$testdata/plist-corpus" -type f -size -16k -exec cp -n {} "$corpus"/ \;
      fi ;;
  esac
done

run_one() {
  local entry=$1
  echo "fuzzing $entry for $seconds s"
  # Messages the program prints for bad input would fill the log: its
  # standard error is closed, the fuzzer's own output and the sanitizer
  # reports still arrive.
  LSAN_OPTIONS=suppressions=$here/lsan.supp "$here/../tests/run-with-display.sh" "$build/fuzz/fuzz_$entry" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=2 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$entry/" \
    "$build/fuzz-corpus/$entry" >"$build/fuzz-logs/$entry.log" 2>&1 \
    && echo "$entry: no failure" \
    || echo "$entry: FAILED, see $build/fuzz-logs/$entry.log and $build/fuzz-artifacts/$entry/"
}
# Scratch files in memory when there is room: the hex editor's target saves
# (and flushes) files all the time.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export -f run_one
export here build seconds
printf '%s\n' "${entries[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
