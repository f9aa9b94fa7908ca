#!/bin/bash
# With --dosbox in a real terminal and no display: DOSBox runs with SDL's
# dummy drivers, the DOS program does its work (TAILFILE.COM writes its
# tail), and when DOSBox ends INSTALL's screen comes back whole and the
# script goes on. A DOSBox command that does not exist gives the "Cannot
# locate program:" dialog; the reason is written once the terminal is given
# back, below the shell's prompt line, not over the screen.
source "$(dirname "$0")/common.bash" "$@"
command -v dosbox >/dev/null 2>&1 || { echo "dosbox is not installed: skipped"; exit 77; }

mkdir -p "$WORK/c" "$WORK/home"
cp "$BUILD_DIR/dos_programs/TAILFILE.COM" "$WORK/c/" || fail "the build made no dos_programs/TAILFILE.COM"
cat > "$WORK/run.inst" <<'SCRIPT'
clear
write 5 5 white blue "Hello before"
run "C:\TAILFILE.COM tide table"
write 5 7 white blue "after the run"
wait_key ENTER
end
SCRIPT
"$BUILD_DIR/mkinst" compile "$WORK/run.inst" -o "$WORK/run.img" >/dev/null || fail "the script does not compile"

start_shell 80 25
RUN_ENV="-u DISPLAY -u WAYLAND_DISPLAY HOME='$WORK/home'" run_install --image run.img --drive "C=$WORK/c" --dosbox dosbox
tm send-keys -t "$PANE" Enter
wait_for "after the run" || fail "the script did not go on behind DOSBox"
[ "$(tr -d '\r' <"$WORK/c/TAIL.TXT")" = "tide table" ] || fail "TAILFILE.COM did not write its tail in DOSBox"
pane_text | grep -qF CONFIG: && fail "DOSBox's output is still on the screen"
[ "$(pane_line 5 | cut -c5-16)" = "Hello before" ] || fail "the screen before the run did not come back"
tm send-keys -t "$PANE" Enter
expect_status 0

tm send-keys -t "$PANE" "clear" Enter
RUN_ENV="-u DISPLAY -u WAYLAND_DISPLAY" run_install --image run.img --drive "C=$WORK/c" --dosbox "'$WORK/no-such-dosbox'" "2>'$WORK/err'"
tm send-keys -t "$PANE" Enter
wait_for "Cannot locate program:" || fail "no dialog for a DOSBox that does not exist"
[ -s "$WORK/err" ] && fail "the reason was written while the screen was INSTALL's: $(cat "$WORK/err")"
tm send-keys -t "$PANE" Escape
expect_status 0
grep -qF "cannot start DOSBox as \"$WORK/no-such-dosbox\" to run C:\\TAILFILE.COM" "$WORK/err" ||
  fail "the reason is not on standard error: $(cat "$WORK/err")"
echo "PASS"
