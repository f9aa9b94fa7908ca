#!/bin/bash
# A start that fails with --dosbox is the "Cannot locate program:" dialog
# for the program, ENTER retrying, with the reason on standard error (at
# once, as the runs are headless): a DOS program missing on its drive
# (DOSBox is not even started), a DOSBox command that does not exist, and
# a DOSBox that ends before it ran the program. The last is a stand-in
# that writes down the arguments and the SDL drivers it was given: COMMAND
# split as a shell splits it, the drive mounted with its label, the
# scratch drive's launcher, "exit", and SDL's dummy drivers when headless.
# A drive directory that DOSBox's line would take apart is refused.
# Usage: dosbox_start_failures.sh BUILD_DIR. Needs no DOSBox, no terminal
# and no key; every run is bounded by a timeout.
set -u

BUILD_DIR=$(cd "${1:-build}" && pwd)
LIMIT_SECONDS=30
fail() {
  echo "FAIL: $*"
  exit 1
}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
C="$WORK/c"
mkdir -p "$C"
cp "$BUILD_DIR/dos_programs/TAILFILE.COM" "$C/" || fail "the build made no dos_programs/TAILFILE.COM"

STAND_IN="$WORK/stand in"
cat >"$STAND_IN" <<STAND
#!/bin/sh
printf '%s\n' "\$@" > "$WORK/arguments"
echo "SDL_VIDEODRIVER=\$SDL_VIDEODRIVER SDL_AUDIODRIVER=\$SDL_AUDIODRIVER" > "$WORK/drivers"
exit 3
STAND
chmod +x "$STAND_IN"

# run NAME DOSBOX_COMMAND SCRIPT_LINE KEYS [DRIVE_DIR]: headless, the fed keys
# used up at the dialog (status 3), whose screen the dump holds.
run() {
  local status=0
  printf '%s\nend\n' "$3" >"$WORK/$1.inst"
  DISPLAY=:99 timeout -k 5 "$LIMIT_SECONDS" "$BUILD_DIR/mkinst" run --quiet "$WORK/$1.inst" --headless \
    --drive "C=${5:-$C}" --label "C=TIDE DISK" --dosbox "$2" --keys "$4" \
    --dump "$WORK/$1.dump" </dev/null >"$WORK/$1.out" 2>"$WORK/$1.err" || status=$?
  [ "$status" -eq 3 ] || { cat "$WORK/$1.out" "$WORK/$1.err"; fail "$1: INSTALL ended with status $status, not 3 at the dialog"; }
  grep -q 'Cannot locate program:' "$WORK/$1.dump" || fail "$1: no \"Cannot locate program:\" dialog: $(head -25 "$WORK/$1.dump")"
}

# expect_reason NAME COUNT TEXT: standard error says TEXT COUNT times.
expect_reason() {
  local times
  times=$(grep -cF "$3" "$WORK/$1.err")
  [ "$times" -eq "$2" ] || { cat "$WORK/$1.err"; fail "$1: standard error says \"$3\" $times times, not $2"; }
  echo "$1: $(head -n 1 "$WORK/$1.err")"
}

run missing "'$STAND_IN'" 'run "C:\NOPE.COM"' 'x<Enter>'
grep -q 'C:\\NOPE.COM' "$WORK/missing.dump" || fail "missing: the dialog does not name C:\\NOPE.COM"
[ ! -e "$WORK/arguments" ] || fail "missing: DOSBox was started for a program that is not there"
echo "missing: the dialog names C:\\NOPE.COM; DOSBox was not started"

run no_dosbox "$WORK/no-such-dosbox -conf x" 'run "C:\TAILFILE.COM"' 'x<Enter>'
grep -q 'C:\\TAILFILE.COM' "$WORK/no_dosbox.dump" || fail "no_dosbox: the dialog does not name C:\\TAILFILE.COM"
expect_reason no_dosbox 2 "cannot start DOSBox as \"$WORK/no-such-dosbox -conf x\" to run C:\\TAILFILE.COM: No such file or directory"

run stand_in "'$STAND_IN' -conf 'my dos.conf'" 'run "C:\TAILFILE.COM a b"' 'x'
expect_reason stand_in 1 "ended with status 3 before it ran C:\\TAILFILE.COM"
real_c=$(realpath "$C")
mapfile -t arguments <"$WORK/arguments"
expected=(-conf 'my dos.conf' -c "mount C \"$real_c\" -label \"TIDE DISK\"" -c)
for i in "${!expected[@]}"; do
  [ "${arguments[$i]}" = "${expected[$i]}" ] || fail "stand_in: argument $((i + 1)) is \"${arguments[$i]}\", not \"${expected[$i]}\""
done
[[ ${arguments[5]} =~ ^mount\ Y\ \"(.*)\"$ ]] || fail "stand_in: argument 6 mounts no scratch drive Y: ${arguments[5]}"
[ ! -e "${BASH_REMATCH[1]}" ] || fail "stand_in: the scratch directory ${BASH_REMATCH[1]} was left behind"
[ "${arguments[*]:6}" = '-c Y:\RUN.COM -c exit' ] || fail "stand_in: the run ends \"${arguments[*]:6}\""
[ "$(cat "$WORK/drivers")" = 'SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy' ] ||
  fail "stand_in: headless, DOSBox got $(cat "$WORK/drivers")"
echo "stand_in: DOSBox got ${arguments[*]} and SDL's dummy drivers"

rm -f "$WORK/arguments"
Q="$WORK/quote\"d"
mkdir -p "$Q"
cp "$C/TAILFILE.COM" "$Q/"
run quoted "'$STAND_IN'" 'run "C:\TAILFILE.COM"' 'x' "$Q"
expect_reason quoted 1 "drive C: cannot be mounted in DOSBox"
[ ! -e "$WORK/arguments" ] || fail "quoted: DOSBox was started with a drive it cannot mount"
echo "PASS: each failed start gave the dialog and its reason"
