#!/bin/bash
# The demonstration's product started through --dosbox: build/INSTALL
# installs Harbour Almanac headless with fed keys (the whole road, full
# installation, the offered paths) into a scratch C:; then a script run by
# the same engine with --dosbox starts the installed C:\HARBOUR\ALMANAC.COM
# through `shell`, its output redirected to C:\ALMANAC.OUT by DOSBox's
# shell, and directly through `run` from C:\HARBOUR. The line it printed
# must be the line the program holds.
# Usage: almanac_through_dosbox.sh BUILD_DIR. Exits 77 when dosbox is not
# installed; every run is bounded by a timeout; needs no terminal and no key.
set -u

BUILD_DIR=$(cd "${1:-build}" && pwd)
DEMO="$BUILD_DIR/demo"
LIMIT_SECONDS=60
command -v dosbox >/dev/null 2>&1 || { echo "dosbox is not installed: skipped"; exit 77; }
fail() {
  echo "FAIL: $*"
  exit 1
}
[ -d "$DEMO/disk" ] && [ -f "$DEMO/AUTOEXEC.BAT" ] || fail "the demo disk is missing: $DEMO"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home"  # DOSBox keeps its configuration there
C="$WORK/c"
mkdir -p "$C" "$HOME"
cp "$DEMO/AUTOEXEC.BAT" "$C/"

status=0
timeout -k 5 "$LIMIT_SECONDS" "$BUILD_DIR/INSTALL" --headless \
  --drive "A=$DEMO/disk" --drive "C=$C" --label "A=HARBOUR 1" --cwd 'A:\' \
  --keys 'x<Enter><Enter><Enter><Enter><Enter><Enter><Esc><Esc>' </dev/null >"$WORK/install.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$WORK/install.log"; fail "INSTALL ended with status $status"; }
[ -f "$C/HARBOUR/ALMANAC.COM" ] || fail "ALMANAC.COM was not installed in $C/HARBOUR"

cat >"$WORK/start.inst" <<'SCRIPT'
shell "C:\HARBOUR\ALMANAC.COM > C:\ALMANAC.OUT"
run "ALMANAC.COM"
end
SCRIPT
status=0
timeout -k 5 "$LIMIT_SECONDS" "$BUILD_DIR/mkinst" run --quiet "$WORK/start.inst" --headless --drive "C=$C" \
  --cwd 'C:\HARBOUR' --dosbox dosbox --keys 'x' </dev/null >"$WORK/start.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$WORK/start.log"; fail "the start script ended with status $status"; }
[ -f "$C/ALMANAC.OUT" ] || { cat "$WORK/start.log"; fail "DOSBox wrote no C:\\ALMANAC.OUT"; }

# The line ALMANAC.COM holds: from the offset its first instruction loads
# into DX (the program sits at 100h) up to the "$" that ends it.
com="$C/HARBOUR/ALMANAC.COM"
message=$(od -An -tu2 -j1 -N2 "$com" | tr -d ' ')
expected=$(tail -c +$((message - 0x100 + 1)) "$com" | tr -d '\r')
expected=${expected%%\$*}
expected=${expected%$'\n'}
printed=$(tr -d '\r' <"$C/ALMANAC.OUT")
echo "ALMANAC.COM printed in DOSBox: $printed"
[ "$printed" = "$expected" ] || fail "ALMANAC.COM printed \"$printed\", it holds \"$expected\""
grep -q 'INSTALL: ' "$WORK/start.log" && { cat "$WORK/start.log"; fail "the start script reported a failed start"; }
echo "PASS: the installed ALMANAC.COM ran in DOSBox through shell and run"
