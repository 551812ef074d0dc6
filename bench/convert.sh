#!/bin/bash
# Converts a large generated property list (about 20 MB of XML, 240,000 mixed
# entries) both ways with `tavrel -b/-x` and with plistutil, which calls the
# same library directly, and prints both times and their ratio.
set -euo pipefail
build=${1:?usage: convert.sh BUILD_DIR}
tavrel="$build/tavrel"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

here=$(cd "$(dirname "$0")" && pwd)
awk -f "$here/big-plist.awk" > "$work/big.xml"
printf 'input: %s bytes of XML\n' "$(stat -c %s "$work/big.xml")"

seconds() { # best of three runs of "$@"
  local best=""
  for _ in 1 2 3; do
    local t0 t1
    t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N)
    best=$(echo "$t1 $t0 $best" | awk '{d = $1 - $2; if ($3 == "" || d < $3) d = d; else d = $3; printf "%.3f", d}')
  done
  echo "$best"
}

export -n DISPLAY WAYLAND_DISPLAY 2>/dev/null || true
unset DISPLAY WAYLAND_DISPLAY
to_bin_t=$(seconds "$tavrel" -b "$work/big.xml" "$work/t.bplist")
to_bin_p=$(seconds plistutil -i "$work/big.xml" -o "$work/p.bplist" -f bin)
to_xml_t=$(seconds "$tavrel" -x "$work/t.bplist" "$work/t.xml")
to_xml_p=$(seconds plistutil -i "$work/p.bplist" -o "$work/p.xml" -f xml)
cmp -s "$work/t.xml" "$work/p.xml" && same=yes || same=no

printf '%-14s %10s %10s %8s\n' "conversion" "tavrel s" "plistutil s" "ratio"
printf '%-14s %10s %10s %8s\n' "XML -> binary" "$to_bin_t" "$to_bin_p" "$(echo "$to_bin_t $to_bin_p" | awk '{printf "%.2f", $1 / $2}')"
printf '%-14s %10s %10s %8s\n' "binary -> XML" "$to_xml_t" "$to_xml_p" "$(echo "$to_xml_t $to_xml_p" | awk '{printf "%.2f", $1 / $2}')"
echo "same XML written by both: $same"
