#!/bin/bash
# The programs a script runs, run in DOSBox with --dosbox: TAILFILE.COM
# (made by the build; it writes its command tail to TAIL.TXT in the current
# directory) started by `run` with arguments and by `shell`, a batch file
# through `shell`, and a command tail of blanks, '&', quotes, '%', '<', '>'
# and '|' that must reach the program as it stands (no shell of DOSBox's
# reads it, so no file is made by a redirection). The files appear on the
# scratch C: in the installation's current directory, C:\WORK. A label
# given with --label is the label DOSBox shows. A host script started by
# `run` still runs on the host.
# Usage: programs_run_in_dosbox.sh BUILD_DIR. Exits 77 when dosbox is not
# installed; every run is bounded by a timeout; needs no terminal and no key.
set -u

BUILD_DIR=$(cd "${1:-build}" && pwd)
LIMIT_SECONDS=60
command -v dosbox >/dev/null 2>&1 || { echo "dosbox is not installed: skipped"; exit 77; }

fail() {
  echo "FAIL: $*"
  exit 1
}
[ -f "$BUILD_DIR/dos_programs/TAILFILE.COM" ] || fail "the build made no dos_programs/TAILFILE.COM"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home"  # DOSBox keeps its configuration there
mkdir -p "$HOME"

# run_script NAME TEXT...: a fresh C: holding the programs, the script of
# the given lines run headless with --dosbox dosbox in C:\WORK.
run_script() {
  local name=$1
  shift
  C="$WORK/$name/c"
  mkdir -p "$C/WORK"
  cp "$BUILD_DIR/dos_programs/TAILFILE.COM" "$BUILD_DIR/dos_programs/LABEL.COM" "$C/"
  printf 'echo made %%1 %%2> BATCH.TXT\r\n' >"$C/MAKE.BAT"
  printf '%s\n' "$@" end >"$WORK/$name/script.inst"
  local status=0
  timeout -k 5 "$LIMIT_SECONDS" "$BUILD_DIR/mkinst" run --quiet "$WORK/$name/script.inst" \
    --headless --drive "C=$C" --label "C=TIDE DISK" --cwd 'C:\WORK' --dosbox dosbox --keys 'x' \
    --dump "$WORK/$name/dump.txt" </dev/null >"$WORK/$name/log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$WORK/$name/log"; fail "$name: INSTALL ended with status $status"; }
}

# expect_file NAME FILE CONTENT: C:\WORK\FILE holds CONTENT (CR LF as LF).
expect_file() {
  local file="$C/WORK/$2"
  [ -f "$file" ] || { cat "$WORK/$1/log"; fail "$1: no C:\\WORK\\$2 was written"; }
  local got
  got=$(tr -d '\r' <"$file")
  [ "$got" = "$3" ] || fail "$1: C:\\WORK\\$2 holds \"$got\", not \"$3\""
  echo "$1: C:\\WORK\\$2 holds \"$got\""
}

run_script direct 'run "C:\TAILFILE.COM /Q  two three"'
expect_file direct TAIL.TXT '/Q  two three'

# DOSBox's shell gives the tail with a blank in front and one blank between
# the arguments, as its own command line reads them.
run_script shell 'shell "C:\TAILFILE.COM one two"'
expect_file shell TAIL.TXT ' one two'

run_script batch 'shell "C:\MAKE.BAT tide 42"'
expect_file batch BATCH.TXT 'made tide 42'

run_script label 'run "C:\LABEL.COM"'
[ -f "$C/WORK/LABEL.TXT" ] || fail "label: DOSBox found no volume label on C:"
label=$(tr '\0' '\n' <"$C/WORK/LABEL.TXT" | head -n 1)
# DOS gives a label longer than eight characters with a dot after the eighth.
[ "$label" = "TIDE DIS.K" ] || fail "label: C: is labelled \"$label\" in DOSBox, not TIDE DIS.K"
echo "label: C: is labelled \"$label\" in DOSBox"

run_script batch_run 'run "C:\MAKE.BAT sea"'
expect_file batch_run BATCH.TXT 'made sea'

hostile='50% & ""quoted"" %1 %PATH% a^b >OUT.TXT <IN.TXT |MORE'
run_script hostile "run \"C:\\TAILFILE.COM $hostile\""
expect_file hostile TAIL.TXT '50% & "quoted" %1 %PATH% a^b >OUT.TXT <IN.TXT |MORE'
[ ! -e "$C/WORK/OUT.TXT" ] || fail "hostile: a redirection in the tail made OUT.TXT"

# A host program is no DOS program: it runs on the host, in C:\WORK.
mkdir -p "$WORK/host/c"
printf '#!/bin/sh\necho "on the host $1" > HOST.TXT\n' >"$WORK/host/c/HOSTPROG"
chmod +x "$WORK/host/c/HOSTPROG"
run_script host 'run "C:\HOSTPROG tide"'
expect_file host HOST.TXT 'on the host tide'
echo "PASS: run and shell ran TAILFILE.COM and MAKE.BAT in DOSBox; the tail reached the program as written"
