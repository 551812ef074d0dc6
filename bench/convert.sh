#!/bin/bash
# Converts property lists both ways with `tavrel -b/-x`, beside plistutil,
# which calls the same library directly, and Python's plistlib (load + dump),
# and prints the median times and their ratio:
# - a tiny file (a dict with one entry), many runs: what a script converting
#   a folder of small files pays per file, mostly the start of the program;
# - generated documents of mixed entries, about 5 MB and 20 MB of XML, a few
#   runs: the conversion itself;
# - flat dictionaries of 100,000 to 1,000,000 integer values (scaled), both
#   ways: how the time grows with a dictionary's size, where the library's
#   XML reader and its binary writer take time growing with its square (the
#   largest size runs once: plistutil takes minutes for it);
# - binary -> binary on one of them.
# The runs of the programs alternate, so a busy machine slows them alike.
# tavrel also flushes its output to disk before it puts it in place, which
# the peers do not.
set -euo pipefail
build=${1:?usage: convert.sh BUILD_DIR}
tavrel="$build/tavrel"
# TAVREL_BENCH_SCALE below 1 makes a shorter run: fewer runs of each, smaller
# dictionaries; FLAT_SIZES="100000 372000" names the dictionary sizes.
scale=${TAVREL_BENCH_SCALE:-1}
tiny_runs=${TINY_RUNS:-$(awk -v s="$scale" 'BEGIN { n = int(101 * s); print (n < 11 ? 11 : n) }')}
big_runs=${BIG_RUNS:-$(awk -v s="$scale" 'BEGIN { n = int(5 * s); print (n < 3 ? 3 : n) }')}
flat_runs=${FLAT_RUNS:-3}
flat_sizes=${FLAT_SIZES:-$(awk -v s="$scale" 'BEGIN { print int(100000 * s), int(200000 * s), int(372000 * s), int(1000000 * s) }')}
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

# compare NAME RUNS TAVREL_ARGS... -- PEER COMMAND... [-- PEER COMMAND...]:
# one table row for each peer program PEER (its name in the table), tavrel
# beside it; the runs of all of them alternate.
compare() {
  local name=$1 runs=$2
  shift 2
  local -a ours=() peers=() commands=()
  while [ "$1" != "--" ]; do ours+=("$1"); shift; done
  # Each peer's command, its words joined by a byte no argument holds.
  while [ $# -gt 0 ]; do
    shift
    peers+=("$1")
    shift
    local command=""
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do command+="$1"$'\x1f'; shift; done
    commands+=("$command")
  done
  local t_file="$work/t.times"
  : >"$t_file"
  local p
  for ((p = 0; p < ${#peers[@]}; p++)); do : >"$work/p$p.times"; done
  for ((i = 0; i < runs; i++)); do
    micros "$tavrel" "${ours[@]}" >>"$t_file"
    for ((p = 0; p < ${#peers[@]}; p++)); do
      local -a words=()
      IFS=$'\x1f' read -r -a words <<<"${commands[$p]}"
      micros "${words[@]}" >>"$work/p$p.times"
    done
  done
  local t theirs
  t=$(median <"$t_file")
  for ((p = 0; p < ${#peers[@]}; p++)); do
    theirs=$(median <"$work/p$p.times")
    printf '%-40s %12.1f %12.1f %8.2f  %s\n' "$name" "$(echo "$t" | awk '{print $1 / 1000}')" \
      "$(echo "$theirs" | awk '{print $1 / 1000}')" "$(echo "$t $theirs" | awk '{printf "%.2f", $1 / $2}')" \
      "${peers[$p]}"
    # A row of the table of bench/run-all.sh.
    printf '@row\tConverter: %s (median of %s)\t%s\t%s\t%s\tms\n' "$name" "$runs" \
      "$(echo "$t" | awk '{print $1 / 1000}')" "${peers[$p]}" "$(echo "$theirs" | awk '{print $1 / 1000}')"
  done
}

# Python's plistlib reading $1 and writing $2 in the form $3 (XML, BINARY).
plistlib_convert() {
  python3 -c 'import plistlib, sys
with open(sys.argv[1], "rb") as f:
    value = plistlib.load(f)
with open(sys.argv[2], "wb") as f:
    plistlib.dump(value, f, fmt=getattr(plistlib, "FMT_" + sys.argv[3]))' "$@"
}

# Thousands with commas: 372000 -> 372,000.
thousands() { echo "$1" | rev | sed 's/\([0-9]\{3\}\)/\1,/g; s/,$//' | rev; }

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
awk -v groups=600 -f "$here/big-plist.awk" >"$work/mid.xml"
plistutil -i "$work/mid.xml" -o "$work/mid.bplist" -f bin
awk -f "$here/big-plist.awk" >"$work/big.xml"
plistutil -i "$work/big.xml" -o "$work/big.bplist" -f bin
printf 'tiny input: %s bytes binary; mixed inputs: %s and %s bytes of XML\n' \
  "$(stat -c %s "$work/tiny.bplist")" "$(stat -c %s "$work/mid.xml")" "$(stat -c %s "$work/big.xml")"

printf '%-40s %12s %12s %8s  %s\n' "conversion (median)" "tavrel ms" "peer ms" "ratio" "peer"
compare "tiny XML -> binary" "$tiny_runs" -b "$work/tiny.xml" "$work/t.bplist" \
  -- plistutil plistutil -i "$work/tiny.xml" -o "$work/p.bplist" -f bin
compare "tiny binary -> XML" "$tiny_runs" -x "$work/tiny.bplist" "$work/t.xml" \
  -- plistutil plistutil -i "$work/tiny.bplist" -o "$work/p.xml" -f xml
for doc in mid big; do
  size="$(( ($(stat -c %s "$work/$doc.xml") + 500000) / 1000000 )) MB"
  compare "$size XML -> binary" "$big_runs" -b "$work/$doc.xml" "$work/t.bplist" \
    -- plistutil plistutil -i "$work/$doc.xml" -o "$work/p.bplist" -f bin \
    -- plistlib plistlib_convert "$work/$doc.xml" "$work/p.bplist" BINARY
  compare "$size binary -> XML" "$big_runs" -x "$work/$doc.bplist" "$work/t.xml" \
    -- plistutil plistutil -i "$work/$doc.bplist" -o "$work/p.xml" -f xml \
    -- plistlib plistlib_convert "$work/$doc.bplist" "$work/p2.xml" XML
  cmp -s "$work/t.xml" "$work/p.xml" && same=yes || same=no
  echo "$size: same XML written by tavrel and plistutil: $same"
done

largest=${flat_sizes##* }
for keys in $flat_sizes; do
  awk -v n="$keys" 'BEGIN {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>"
    for (i = 0; i < n; i++) printf "\t<key>key %d</key>\n\t<integer>%d</integer>\n", i, i
    print "</dict>\n</plist>" }' >"$work/flat.xml"
  flat="$(thousands "$keys") keys"
  # plistutil takes minutes for the largest: one run of each.
  runs=$flat_runs
  [ "$keys" = "$largest" ] && runs=1
  compare "$flat XML -> binary" "$runs" -b "$work/flat.xml" "$work/flat.bplist" \
    -- plistutil plistutil -i "$work/flat.xml" -o "$work/p.bplist" -f bin \
    -- plistlib plistlib_convert "$work/flat.xml" "$work/q.bplist" BINARY
  echo "$flat in the binary form: tavrel $(stat -c %s "$work/flat.bplist") bytes," \
    "plistutil $(stat -c %s "$work/p.bplist"), plistlib $(stat -c %s "$work/q.bplist")"
  compare "$flat binary -> XML" "$flat_runs" -x "$work/flat.bplist" "$work/t.xml" \
    -- plistutil plistutil -i "$work/flat.bplist" -o "$work/p.xml" -f xml \
    -- plistlib plistlib_convert "$work/flat.bplist" "$work/q.xml" XML
  [ "$keys" = "$(echo "$flat_sizes" | cut -d' ' -f3)" ] || continue
  # plistutil copies a file that is already in the form asked for, so this
  # row's first peer reads and writes no property list: it is the cost of a
  # copy.
  compare "$flat binary -> binary" "$flat_runs" -b "$work/flat.bplist" "$work/t.bplist" \
    -- "plistutil (a copy)" plistutil -i "$work/flat.bplist" -o "$work/p.bplist" -f bin \
    -- plistlib plistlib_convert "$work/flat.bplist" "$work/q.bplist" BINARY
done
