#!/bin/bash
# Converts property lists both ways with `tavrel -b/-x` and with plistutil,
# which calls the same library directly, and prints the median times and
# their ratio:
# - a tiny file (a dict with one entry), many runs: what a script converting
#   a folder of small files pays per file, mostly the start of the program;
# - a large generated file (about 20 MB of XML, 240,000 mixed entries), a
#   few runs: the conversion itself;
# - one flat dictionary of 400,000 integer values (scaled), XML -> binary
#   and binary -> binary, beside plistutil and Python's plistlib (load +
#   dump): the binary writer on a large dictionary, where the library's own
#   takes time growing with the square of the size.
# The runs of both programs alternate, so a busy machine slows both alike.
# tavrel also flushes its output to disk before it puts it in place, which
# plistutil does not.
set -euo pipefail
build=${1:?usage: convert.sh BUILD_DIR}
tavrel="$build/tavrel"
# TAVREL_BENCH_SCALE below 1 makes a shorter run: fewer runs of each.
scale=${TAVREL_BENCH_SCALE:-1}
tiny_runs=${TINY_RUNS:-$(awk -v s="$scale" 'BEGIN { n = int(101 * s); print (n < 11 ? 11 : n) }')}
big_runs=${BIG_RUNS:-$(awk -v s="$scale" 'BEGIN { n = int(5 * s); print (n < 3 ? 3 : n) }')}
flat_runs=${FLAT_RUNS:-3}
flat_keys=$(awk -v s="$scale" 'BEGIN { print int(400000 * s) }')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")" && pwd)

unset DISPLAY WAYLAND_DISPLAY

# Microseconds one run of "$@" takes; fails the script when the run fails.
micros() {
  local t0 t1
  t0=$EPOCHREALTIME
  "$@" >/dev/null
  t1=$EPOCHREALTIME
  echo $(( (${t1/./} - ${t0/./}) ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# compare NAME RUNS PEER TAVREL_ARGS... -- PEER_COMMAND...: one table row,
# tavrel beside the peer program PEER (its name in the table).
compare() {
  local name=$1 runs=$2 peer=$3
  shift 3
  local -a ours=() theirs=()
  while [ "$1" != "--" ]; do ours+=("$1"); shift; done
  shift
  theirs=("$@")
  local t_file="$work/t.times" p_file="$work/p.times"
  : >"$t_file"
  : >"$p_file"
  for ((i = 0; i < runs; i++)); do
    micros "$tavrel" "${ours[@]}" >>"$t_file"
    micros "${theirs[@]}" >>"$p_file"
  done
  local t p
  t=$(median <"$t_file")
  p=$(median <"$p_file")
  printf '%-34s %12.1f %12.1f %8.2f  %s\n' "$name" "$(echo "$t" | awk '{print $1 / 1000}')" \
    "$(echo "$p" | awk '{print $1 / 1000}')" "$(echo "$t $p" | awk '{printf "%.2f", $1 / $2}')" "$peer"
  # A row of the table of bench/run-all.sh.
  printf '@row\tConverter: %s (median of %s)\t%s\t%s\t%s\tms\n' "$name" "$runs" \
    "$(echo "$t" | awk '{print $1 / 1000}')" "$peer" "$(echo "$p" | awk '{print $1 / 1000}')"
}

cat >"$work/tiny.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>a</key>
	<integer>1</integer>
</dict>
</plist>
EOF
plistutil -i "$work/tiny.xml" -o "$work/tiny.bplist" -f bin
awk -f "$here/big-plist.awk" >"$work/big.xml"
plistutil -i "$work/big.xml" -o "$work/big.bplist" -f bin
printf 'tiny input: %s bytes binary; large input: %s bytes of XML\n' \
  "$(stat -c %s "$work/tiny.bplist")" "$(stat -c %s "$work/big.xml")"

printf '%-34s %12s %12s %8s  %s\n' "conversion (median)" "tavrel ms" "peer ms" "ratio" "peer"
compare "tiny XML -> binary" "$tiny_runs" plistutil -b "$work/tiny.xml" "$work/t.bplist" \
  -- plistutil -i "$work/tiny.xml" -o "$work/p.bplist" -f bin
compare "tiny binary -> XML" "$tiny_runs" plistutil -x "$work/tiny.bplist" "$work/t.xml" \
  -- plistutil -i "$work/tiny.bplist" -o "$work/p.xml" -f xml
compare "20 MB XML -> binary" "$big_runs" plistutil -b "$work/big.xml" "$work/t.bplist" \
  -- plistutil -i "$work/big.xml" -o "$work/p.bplist" -f bin
compare "20 MB binary -> XML" "$big_runs" plistutil -x "$work/big.bplist" "$work/t.xml" \
  -- plistutil -i "$work/big.bplist" -o "$work/p.xml" -f xml
cmp -s "$work/t.xml" "$work/p.xml" && same=yes || same=no
echo "same XML written by both: $same"

awk -v n="$flat_keys" 'BEGIN {
  print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>"
  for (i = 0; i < n; i++) printf "\t<key>key %d</key>\n\t<integer>%d</integer>\n", i, i
  print "</dict>\n</plist>" }' >"$work/flat.xml"
"$tavrel" -b "$work/flat.xml" "$work/flat.bplist"
plistlib_convert=(python3 -c 'import plistlib, sys
with open(sys.argv[1], "rb") as f:
    value = plistlib.load(f)
with open(sys.argv[2], "wb") as f:
    plistlib.dump(value, f, fmt=plistlib.FMT_BINARY)')
flat="$(echo "$flat_keys" | rev | sed 's/\([0-9]\{3\}\)/\1,/g; s/,$//' | rev) keys"
compare "$flat XML -> binary" "$flat_runs" plistutil -b "$work/flat.xml" "$work/t.bplist" \
  -- plistutil -i "$work/flat.xml" -o "$work/p.bplist" -f bin
sizes="tavrel $(stat -c %s "$work/t.bplist") bytes, plistutil $(stat -c %s "$work/p.bplist") bytes"
compare "$flat XML -> binary" "$flat_runs" plistlib -b "$work/flat.xml" "$work/t.bplist" \
  -- "${plistlib_convert[@]}" "$work/flat.xml" "$work/p.bplist"
# plistutil copies a file that is already in the form asked for, so this
# row's peer reads and writes no property list: it is the cost of a copy.
compare "$flat binary -> binary" "$flat_runs" "plistutil (a copy)" -b "$work/flat.bplist" "$work/t.bplist" \
  -- plistutil -i "$work/flat.bplist" -o "$work/p.bplist" -f bin
compare "$flat binary -> binary" "$flat_runs" plistlib -b "$work/flat.bplist" "$work/t.bplist" \
  -- "${plistlib_convert[@]}" "$work/flat.bplist" "$work/p.bplist"
echo "flat dictionary in the binary form: $sizes"
