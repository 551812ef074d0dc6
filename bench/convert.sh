#!/bin/bash
# Converts a large generated property list (about 20 MB of XML, 240,000 mixed
# entries) both ways with `tavrel -b/-x` and with plistutil, which calls the
# same library directly, and prints both times and their ratio.
set -euo pipefail
build=${1:?usage: convert.sh BUILD_DIR}
tavrel="$build/tavrel"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk 'BEGIN {
  print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
  print "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"
  print "<plist version=\"1.0\">\n<dict>"
  for (g = 0; g < 2400; g++) {
    printf "\t<key>group %d</key>\n\t<dict>\n", g
    for (i = 0; i < 100; i++) {
      printf "\t\t<key>entry %d</key>\n", i
      k = i % 6
      if (k == 0) printf "\t\t<string>value %d of group %d, a longer sentence of ordinary words that fills the text out</string>\n", i, g
      else if (k == 1) printf "\t\t<integer>%d</integer>\n", g * 1000 + i
      else if (k == 2) printf "\t\t<real>%d.25</real>\n", i
      else if (k == 3) printf "\t\t<%s/>\n", (i % 2 ? "true" : "false")
      else if (k == 4) printf "\t\t<date>2024-01-%02dT10:20:30Z</date>\n", i % 28 + 1
      else printf "\t\t<data>\n\t\tAAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\n\t\tOTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3Bx\n\t\t</data>\n"
    }
    print "\t</dict>"
  }
  print "</dict>\n</plist>"
}' > "$work/big.xml"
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
