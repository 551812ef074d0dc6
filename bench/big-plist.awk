# The large property list the benchmarks share: about 20 MB of XML, 2,400
# groups of 100 mixed entries (strings, integers, reals, booleans, dates,
# data). Run as `awk -f big-plist.awk > big.xml`; `-v groups=N` makes N
# groups instead (600: about 5 MB).
BEGIN {
  if (groups == "") groups = 2400
  print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
  print "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"
  print "<plist version=\"1.0\">\n<dict>"
  for (g = 0; g < groups; g++) {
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
}
