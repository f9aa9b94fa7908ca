#!/bin/bash
# A terminal smaller than 80 x 25 shows a notice instead of a garbled
# screen; keys are still read; once the terminal is large enough the
# screen is drawn whole again.
source "$(dirname "$0")/common.bash" "$@"

notice="Please enlarge the terminal to at least 80 x 25."
make_example_image "$WORK/ex.img"
start_shell 60 20

# Small throughout: the notice, and the keys still drive the script.
run_install --image ex.img
wait_for "$notice" || fail "no notice in a 60 x 20 terminal"
wait_for "It is now 60 x 20." || fail "the notice does not give the size"
pane_text | grep -q Hello && fail "the screen was drawn into a small terminal"
tm send-keys -t "$PANE" Enter
sleep 0.3
tm send-keys -t "$PANE" Escape
expect_status 0

# Enlarged while running: the screen appears; shrunk and enlarged again:
# the notice, then the whole screen once more.
run_install --image ex.img
wait_for "$notice" || fail "no notice in a 60 x 20 terminal"
tm resize-window -t "$PANE" -x 80 -y 25
wait_gone "$notice" || fail "the notice stayed after the terminal grew"
tm send-keys -t "$PANE" Enter
wait_for Hello || fail "Hello never appeared"
tm resize-window -t "$PANE" -x 70 -y 25
wait_for "It is now 70 x 25." || fail "no notice after shrinking to 70 x 25"
pane_text | grep -q Hello && fail "the screen stayed in a small terminal"
tm resize-window -t "$PANE" -x 90 -y 30
wait_for Hello || fail "the screen did not come back"
[ "$(pane_line 5 | cut -c10-14)" = Hello ] || fail "Hello is not at column 10, row 5 after the redraw"
tm send-keys -t "$PANE" Escape
expect_status 0

echo "PASS"
