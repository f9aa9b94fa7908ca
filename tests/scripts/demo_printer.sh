#!/usr/bin/env bash
# scripts/demo maps LPT1 to a file: F8 in the product's manual, then A for
# LPT1, prints the manual into build/demo/LPT1.TXT, and the demonstration's
# last lines say where the print went. Run headless on the build's own disk
# (DEMO_BUILD), with the keys of the whole road.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$2" && pwd)
[[ -x $build/INSTALL && -d $build/demo/disk ]] || { echo "FAIL: the engine or the demo disk is missing in $build"; exit 1; }
printer=$build/demo/LPT1.TXT
# The banner, the greeting, the parts, both paths as offered, the full
# installation, the completion; ESC on the closing screen opens the manual,
# F8 A prints it, ESC ends.
keys='x<Enter><Enter><Enter><Enter><Enter><Enter><Esc><F8>a<Esc>'
out=$(DEMO_BUILD=$build "$root/scripts/demo" --headless --keys "$keys" 2>&1) || {
  echo "FAIL: scripts/demo ended with status $?"; echo "$out"; exit 1; }
fail() { echo "FAIL: $*"; echo "---- scripts/demo said ----"; echo "$out"; exit 1; }
grep -qF "scripts/demo: LPT1 (F8, then A, in the manual) prints to $printer" <<<"$out" ||
  fail "it does not say at the start where LPT1 prints"
[[ -s $printer ]] || fail "nothing was printed into $printer"
lines=$(grep -c '' "$printer")
grep -qF "Printed on LPT1: $lines lines, in $printer." <<<"$out" || fail "it does not say where the print went"
grep -qF "Harbour Almanac" "$printer" || fail "the printout is not the manual: $(head -3 "$printer")"
# A run without F8 prints nothing, says so, and starts from an empty file.
out=$(DEMO_BUILD=$build "$root/scripts/demo" --headless --keys 'x<Esc><Enter>' 2>&1) || true
[[ ! -s $printer ]] || fail "the printer file was not emptied for the next run"
grep -qF "Nothing was printed (F8 in the manual prints on LPT1, which is $printer)." <<<"$out" ||
  fail "a run without a print does not say so"
echo "PASS"
