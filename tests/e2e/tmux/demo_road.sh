#!/bin/bash
# The demonstration on a real terminal, as scripts/demo starts it: the
# embedded script installs from build/demo/disk (A:, labelled HARBOUR 1)
# into a scratch C: holding the sample AUTOEXEC.BAT. Every screen of the
# road is answered with the keys a user would press, the manual is paged
# with PgDn and PgUp, and the installed tree is compared with the payload.
# ESC on the welcome screen installs nothing.
source "$(dirname "$0")/common.bash" "$@"

DEMO="$BUILD_DIR/demo"
[ -d "$DEMO/disk" ] && [ -f "$DEMO/AUTOEXEC.BAT" ] || fail "the demo disk is missing: $DEMO"
export RUN_ENV="COMSPEC='C:\\COMMAND.COM'"

fresh_c() {
  rm -rf "$WORK/c"
  mkdir -p "$WORK/c"
  cp "$DEMO/AUTOEXEC.BAT" "$WORK/c/"
}
run_demo() {
  run_install "--drive 'A=$DEMO/disk' --drive 'C=$WORK/c' --label 'A=HARBOUR 1' --cwd 'A:\\'"
}
press() {
  tm send-keys -t "$PANE" "$1"
}

start_shell 80 25
fresh_c
run_demo
press Enter  # the banner
wait_for "Welcome to Harbour Almanac 1.0" || fail "no welcome screen"
pane_line 1 | grep -q "Harbour Almanac 1.0  Installation" || fail "no title row"
pane_line 25 | grep -q "ENTER continue   ESC leave without installing" || fail "no status row"
# White on blue: the colours last set before the greeting's text.
greeting=$(pane_line_coloured 5)
before=${greeting%%Welcome to Harbour Almanac*}
[ "$(grep -o $'\e\\[9[0-7]m\\|\e\\[3[0-7]m' <<<"$before" | tail -1)" = $'\e[97m' ] &&
  [ "$(grep -o $'\e\\[4[0-7]m' <<<"$before" | tail -1)" = $'\e[44m' ] ||
  fail "the greeting is not white on blue: $(cat -v <<<"$greeting")"
press Enter

wait_for "comes in seven parts on this disk" || fail "no list of what will be installed"
pane_text | grep -q "Depth charts        CHARTS.ARC   1280 KB  CHARTS" || fail "the list lacks the charts"
press Enter

wait_for "Where are the Harbour Almanac files?" || fail "no source prompt"
pane_line 12 | grep -qF 'A:\' || fail "the source is not offered as the current path A:\\"
press Enter
wait_for "Install Harbour Almanac into which directory?" || fail "no destination prompt"
pane_line 12 | grep -qF 'C:\HARBOUR' || fail "the destination is not offered as C:\\HARBOUR"
press Enter

wait_for "What shall be installed into C:\\HARBOUR?" || fail "no menu"
pane_text | grep -q "Minimal installation  0.5 MB" || fail "the menu lacks the minimal installation"
press Down
press Up
press Enter

wait_for "Harbour Almanac 1.0 is installed in C:\\HARBOUR." || fail "no completion message"
press Enter
wait_for "Thank you for choosing Harbour Almanac." || fail "no closing screen"
pane_line 25 | grep -q "ESC read the manual" || fail "the closing screen's status row is missing"
press Escape

# The viewer: 24 lines a page, the counter on row 25.
lines=$(wc -l < "$DEMO/payload/PROGRAM/MANUAL.TXT")
pages=$(( (lines + 23) / 24 ))
wait_for "User's Manual" || fail "the manual is not shown"
pane_line 25 | grep -q " 1/$pages" || fail "row 25 does not count page 1 of $pages"
press NPage
wait_for " 2/$pages" || fail "PgDn did not turn to page 2"
second=$(sed -n 25p "$DEMO/payload/PROGRAM/MANUAL.TXT" | tr -d '\r')
[ "$(pane_line 1 | sed 's/ *$//')" = "$second" ] || fail "page 2 does not start with the manual's 25th line"
press PPage
wait_for " 1/$pages" || fail "PgUp did not turn back to page 1"
press Escape
expect_status 0

# What is on C: now.
diff -r "$DEMO/payload/PROGRAM" "$WORK/c/HARBOUR" -x TIDES -x DRIVERS -x STATIONS -x CHARTS -x FONTS \
  -x SAMPLES -x HARBOUR.BAT >/dev/null || fail "the program's files differ from the payload"
for part in TIDES DRIVERS STATIONS CHARTS FONTS SAMPLES; do
  diff -r "$DEMO/payload/$part" "$WORK/c/HARBOUR/$part" >/dev/null || fail "$part differs from the payload"
done
grep -q 'C:\\DOS;C:\\UTILS;C:\\HARBOUR;' "$WORK/c/AUTOEXEC.BAT" || fail "PATH does not have C:\\HARBOUR"
grep -q '^REM C:\\OLDTIDE\\TIDECLK.COM' "$WORK/c/AUTOEXEC.BAT" || fail "the tide clock's line is not a remark"
cmp -s "$DEMO/AUTOEXEC.BAT" "$WORK/c/AUTOEXEC.HAR" || fail "the backup is not the old AUTOEXEC.BAT"
grep -q 'C:\\HARBOUR\\ALMANAC.COM %1 %2' "$WORK/c/HARBOUR/HARBOUR.BAT" || fail "HARBOUR.BAT does not start the program"

# ESC on the welcome screen: the cancel screen, and nothing written.
fresh_c
run_demo
press Enter
wait_for "Welcome to Harbour Almanac 1.0" || fail "no welcome screen"
press Escape
wait_for "Nothing has been installed or changed." || fail "no cancel screen"
press Enter
expect_status 0
[ "$(ls "$WORK/c")" = AUTOEXEC.BAT ] || fail "the cancelled run wrote to C: $(ls "$WORK/c")"
cmp -s "$DEMO/AUTOEXEC.BAT" "$WORK/c/AUTOEXEC.BAT" || fail "the cancelled run changed AUTOEXEC.BAT"

echo "PASS"
