#!/bin/bash
# A program that a script runs may write anywhere on the terminal; when it
# ends, INSTALL's screen comes back whole, and the script goes on.
source "$(dirname "$0")/common.bash" "$@"

mkdir -p "$WORK/c"
cat > "$WORK/c/SCRIBBLE.EXE" <<'PROGRAM'
#!/bin/sh
printf '\033[2J\033[H'
for i in 1 2 3 4 5 6 7 8 9 10; do echo "SCRIBBLED SCRIBBLED SCRIBBLED"; done
sleep 0.3
PROGRAM
chmod +x "$WORK/c/SCRIBBLE.EXE"
cat > "$WORK/run.inst" <<'SCRIPT'
clear
write 5 5 white blue "Hello before"
run "C:\SCRIBBLE.EXE"
write 5 7 white blue "after the run"
wait_key ENTER
end
SCRIPT
"$BUILD_DIR/mkinst" compile "$WORK/run.inst" -o "$WORK/run.img" >/dev/null || fail "the script does not compile"

start_shell 80 25
run_install --image run.img --drive "C=$WORK/c"
tm send-keys -t "$PANE" Enter
wait_for "after the run" || fail "the script did not go on behind the program"
pane_text | grep -qF SCRIBBLED && fail "the program's output is still on the screen"
[ "$(pane_line 5 | cut -c5-16)" = "Hello before" ] || fail "the screen before the run did not come back"
tm send-keys -t "$PANE" Enter
expect_status 0
echo "PASS"
