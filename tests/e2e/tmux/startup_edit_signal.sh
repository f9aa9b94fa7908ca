#!/bin/bash
# A signal from outside while the start-up file edit waits at a dialog with
# its temporary file already made (the file to edit cannot be opened for a
# moment): the run ends with 128 + the signal's number, the temporary file
# is gone, the start-up file is as it was, and standard error says where
# the run stood.
source "$(dirname "$0")/common.bash" "$@"

MKINST="$BUILD_DIR/mkinst"
[ -x "$MKINST" ] || fail "$MKINST is missing"
mkdir -p "$WORK/c"
cat > "$WORK/edit.inst" <<'EOF2'
start:
  title white blue "Path Setup"
  edit_startup
    file "C:\AUTOEXEC.BAT"
    add_path "C:\TOOLS"
  end_edit
  end
EOF2
"$MKINST" compile "$WORK/edit.inst" -o "$WORK/edit.img" --quiet 2> /dev/null || fail "cannot compile the script"

start_shell 80 30
shell_pid=$(tm display -p -t "$PANE" '#{pane_pid}')
for signal in TERM HUP INT; do
  printf 'PATH C:\\DOS\r\n' > "$WORK/c/AUTOEXEC.BAT"
  run_install --image edit.img --drive "C=$WORK/c" --fault open:1:5 --keys x "2> '$WORK/err'"
  wait_for "Cannot locate file" || fail "$signal: the dialog never appeared"
  [ -e "$WORK/c/FMODTEMP.X2X" ] || fail "$signal: no temporary file while the dialog waits"
  install_pid=$(pgrep -P "$shell_pid" -x INSTALL)
  [ -n "$install_pid" ] || fail "$signal: cannot find INSTALL's process"
  kill -s "$signal" "$install_pid"
  number=$(kill -l "$signal")
  if [ "$signal" = INT ]; then status=255; else status=$((128 + number)); fi
  expect_status "$status"
  [ ! -e "$WORK/c/FMODTEMP.X2X" ] || fail "$signal: the temporary file is left"
  [ "$(cat "$WORK/c/AUTOEXEC.BAT")" = $'PATH C:\\DOS\r' ] || fail "$signal: AUTOEXEC.BAT changed"
  first=$(head -1 "$WORK/err")
  case $signal in
    INT) want="INSTALL: interrupted by Ctrl-C at the screen titled \"Path Setup\"; ending with status 255" ;;
    *) want="INSTALL: ended by signal $number (SIG$signal) at the screen titled \"Path Setup\"; ending with status $status" ;;
  esac
  [ "$first" = "$want" ] || fail "$signal: standard error begins '$first'"
  [ "$(sed -n 2p "$WORK/err")" = "INSTALL: nothing had been installed by then." ] ||
    fail "$signal: standard error goes on '$(sed -n 2p "$WORK/err")'"
  echo "$signal: $(cat "$WORK/err")"
  type_line "clear"
  wait_for "READY\$" || fail "$signal: the shell did not come back"
done
echo "PASS"
