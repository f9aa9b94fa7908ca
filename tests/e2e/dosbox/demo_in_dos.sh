#!/bin/bash
# The demonstration's result on a real DOS. build/INSTALL installs Harbour
# Almanac headless with fed keys (the whole road, full installation, the
# offered paths) into a scratch C: holding the sample AUTOEXEC.BAT; then
# DOSBox, with SDL's dummy video and audio drivers and a configuration made
# here, mounts that directory as C: and, from its [autoexec]:
#   - runs HARBOUR by name before the start-up file: DOS must not find it,
#   - runs the edited AUTOEXEC.BAT in a shell of its own, its output to
#     C:\AUTOEXEC.OUT (the disabled tide clock line must stay silent),
#   - CALLs AUTOEXEC.BAT so that its PATH holds, and writes PATH to
#     C:\PATH.OUT: the installed directory must be on it,
#   - runs HARBOUR by name again, found through that PATH: the batch file the
#     installation wrote starts ALMANAC.COM, whose line goes to
#     C:\HARBOUR.OUT and must be the line the program holds.
# Output is redirected through Z:\COMMAND.COM /C because DOSBox's own shell
# does not redirect a batch file's output, and a batch CALLed inside such a
# shell ends that shell. DOSBox lacks PROMPT and cannot reach its Z:\KEYB
# once PATH is replaced, so those two lines of the sample file report
# "Illegal command" there; that is DOSBox, not the edit.
# Usage: demo_in_dos.sh BUILD_DIR [SOURCE_DIR]. Exits 77 when dosbox is not installed
# (scripts/packages installs it). Needs no terminal and no key; every
# program it starts is bounded by a timeout.
set -u

BUILD_DIR=$(cd "${1:-build}" && pwd)
INSTALL="$BUILD_DIR/INSTALL"
DEMO="$BUILD_DIR/demo"
LIMIT_SECONDS=60

command -v dosbox >/dev/null 2>&1 || { echo "dosbox is not installed: skipped"; exit 77; }

fail() {
  echo "FAIL: $*"
  exit 1
}
[ -x "$INSTALL" ] || fail "$INSTALL is missing"
[ -d "$DEMO/disk" ] && [ -f "$DEMO/AUTOEXEC.BAT" ] || fail "the demo disk is missing: $DEMO"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
C="$WORK/c"
mkdir -p "$C" "$WORK/home"
cp "$DEMO/AUTOEXEC.BAT" "$C/"

# The road of the demo's own tests: the banner, the greeting, the list, the
# source and destination as offered, the full installation, the completion
# message, the closing screen, the manual.
status=0
COMSPEC='C:\COMMAND.COM' timeout -k 5 "$LIMIT_SECONDS" "$INSTALL" --headless \
  --drive "A=$DEMO/disk" --drive "C=$C" --label "A=HARBOUR 1" --cwd 'A:\' \
  --keys 'x<Enter><Enter><Enter><Enter><Enter><Enter><Esc><Esc>' \
  </dev/null >"$WORK/install.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$WORK/install.log"; fail "INSTALL ended with status $status"; }
[ -f "$C/HARBOUR/HARBOUR.BAT" ] && [ -f "$C/HARBOUR/ALMANAC.COM" ] || fail "nothing was installed in $C/HARBOUR"

cat >"$WORK/dosbox.conf" <<EOF
[sdl]
output=surface
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[autoexec]
mount c "$C"
c:
z:\\command.com /c harbour > c:\\BEFORE.OUT
z:\\command.com /c c:\\autoexec.bat > c:\\AUTOEXEC.OUT
call c:\\autoexec.bat
path > c:\\PATH.OUT
z:\\command.com /c harbour > c:\\HARBOUR.OUT
exit
EOF

status=0
# HOME is the scratch directory's, so that DOSBox and SDL keep their files
# there; without the dummy drivers SDL would draw on whatever it finds. The
# [autoexec]'s own exit ends DOSBox (its -exit only ends it after a program
# named on its command line).
HOME="$WORK/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout -k 5 "$LIMIT_SECONDS" dosbox -conf "$WORK/dosbox.conf" \
  </dev/null >"$WORK/dosbox.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$WORK/dosbox.log"; fail "dosbox ended with status $status (124: it did not exit in ${LIMIT_SECONDS} s)"; }
for out in BEFORE AUTOEXEC PATH HARBOUR; do
  [ -f "$C/$out.OUT" ] || { cat "$WORK/dosbox.log"; fail "DOSBox wrote no C:\\$out.OUT"; }
done
show() { tr -d '\r' <"$C/$1.OUT"; }

echo "AUTOEXEC.BAT printed in DOSBox:"
show AUTOEXEC | sed 's/^/  /'
grep -qi 'TIDECLK' "$C/AUTOEXEC.OUT" && fail "the tide clock line still runs: $(show AUTOEXEC)"

path=$(show PATH)
echo "$path"
[ "${path%%=*}" = PATH ] || fail "PATH printed no PATH=: $path"
tr ';' '\n' <<<"${path#PATH=}" | grep -qx 'C:\\HARBOUR' || fail "PATH lacks C:\\HARBOUR: $path"

grep -qi 'Illegal command: harbour' "$C/BEFORE.OUT" ||
  fail "HARBOUR was found before AUTOEXEC.BAT set PATH: $(show BEFORE)"

# The line ALMANAC.COM holds: from the offset its first instruction loads
# into DX (the program sits at 100h) up to the "$" that ends it.
com="$DEMO/payload/PROGRAM/ALMANAC.COM"
message=$(od -An -tu2 -j1 -N2 "$com" | tr -d ' ')
expected=$(tail -c +$((message - 0x100 + 1)) "$com" | tr -d '\r')
expected=${expected%%\$*}
expected=${expected%$'\n'}
[ -n "$expected" ] || fail "no line found in $com"
printed=$(show HARBOUR)
echo "HARBOUR printed: $printed"
[ "$printed" = "$expected" ] || fail "HARBOUR printed \"$printed\", ALMANAC.COM holds \"$expected\""
echo "PASS: in DOSBox, PATH holds C:\\HARBOUR and HARBOUR.BAT ran ALMANAC.COM"
