#!/bin/bash
# After INSTALL ends (normally, by Ctrl-C, SIGTERM or SIGHUP, through the fatal
# exit or a run-time error) the terminal is as it was: the
# same tty modes, the cursor visible, autowrap on, plain colours, a working
# shell; and the final screen is still there to read.
source "$(dirname "$0")/common.bash" "$@"

make_example_image "$WORK/ex.img"
python3 "$SOURCE_DIR/tests/e2e/tmux/images.py" fault "$WORK/fault.img" || fail "could not write the image"
python3 "$SOURCE_DIR/tests/e2e/tmux/images.py" fatal "$WORK/fatal.img" || fail "could not write the image"
start_shell 80 30
type_line "stty -g > before"

check_restored() {
  local tag=$1
  expect_terminal_restored "$tag"
  tm capture-pane -t "$PANE" -p -e | grep -F "shell-says-42-$tag" | grep -qF $'\e[4' &&
    fail "$tag: the shell's output still has a background colour"
  return 0
}

# A normal end.
run_install --image ex.img
tm send-keys -t "$PANE" Enter
wait_for Hello || fail "Hello never appeared"
tm send-keys -t "$PANE" Escape
expect_status 0
[ "$(pane_line 5 | cut -c10-14)" = Hello ] || fail "the final screen is gone"
check_restored normal
[ "$(pane_line 5 | cut -c10-14)" = Hello ] || fail "the shell's prompt overwrote the final screen"

# Ctrl-C at the key wait: status 255, terminal restored all the same.
run_install --image ex.img
tm send-keys -t "$PANE" Enter
wait_for Hello || fail "Hello never appeared"
tm send-keys -t "$PANE" C-c
expect_status 255
check_restored ctrl-c

# SIGTERM from outside while INSTALL waits for a key.
run_install --image ex.img
tm send-keys -t "$PANE" Enter
wait_for Hello || fail "Hello never appeared"
shell_pid=$(tm display -p -t "$PANE" '#{pane_pid}')
install_pid=$(pgrep -P "$shell_pid" -x INSTALL)
[ -n "$install_pid" ] || fail "cannot find INSTALL's process"
kill -TERM "$install_pid"
expect_status 143
check_restored sigterm

# SIGHUP, as when the terminal's window is closed.
run_install --image ex.img
tm send-keys -t "$PANE" Enter
wait_for Hello || fail "Hello never appeared"
install_pid=$(pgrep -P "$shell_pid" -x INSTALL)
kill -HUP "$install_pid"
expect_status 129
check_restored sighup

# The fatal exit: the dialog's ESC clears the screen and ends with 0.
run_install --image fatal.img
tm send-keys -t "$PANE" Enter
wait_for "Incompatible DOS version" || fail "the DOS version dialog never appeared"
tm send-keys -t "$PANE" Escape
expect_status 0
check_restored fatal-exit

# A run-time error: its report stays on the screen.
run_install --image fault.img
tm send-keys -t "$PANE" Enter
expect_status 201
pane_text | grep -qF "Runtime error 201 at" || fail "the run-time error's report is not on the screen"
check_restored runtime-error

echo "PASS"
