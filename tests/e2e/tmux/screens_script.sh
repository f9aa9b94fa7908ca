#!/bin/bash
# installers/screens.inst on a real terminal: the welcome screen, both path
# prompts edited with Right, Left, Del, Home, Ins and Backspace, both menu
# layouts with the arrow keys, the summary built from the variables, and the
# free-space dialog when the drive is too small.
source "$(dirname "$0")/common.bash" "$@"

MKINST="$BUILD_DIR/mkinst"
[ -x "$MKINST" ] || { echo "FAIL: $MKINST is missing"; exit 1; }
"$MKINST" compile "$SOURCE_DIR/installers/screens.inst" -o "$WORK/screens.img" || fail "screens.inst does not compile"
start_shell 80 25

run_install --image screens.img --free C=100000000
tm send-keys -t "$PANE" Enter  # the banner
wait_for "This script shows every screen" || fail "no welcome screen"
pane_line 1 | grep -q "Screens of an installation" || fail "no title row"
pane_line 25 | grep -q "ENTER continue" || fail "no status row"
tm send-keys -t "$PANE" Enter

# The source field offers C:\. Make it C:\SRC the long way round.
wait_for "Install from which drive" || fail "no source prompt"
for key in Right Right Right X S R C Left Left Left Left DC Home IC D BSpace End; do
  tm send-keys -t "$PANE" "$key"
done
tm send-keys -t "$PANE" Enter
wait_for "Install into which directory" || fail "no destination prompt"
pane_text | grep -q 'C:\\DEMO' || fail "the destination is not offered as the boot drive and DEMO"
tm send-keys -t "$PANE" Enter

wait_for "Up and Down choose" || fail "no column menu"
tm send-keys -t "$PANE" Down
tm send-keys -t "$PANE" Down
tm send-keys -t "$PANE" Up
tm send-keys -t "$PANE" Enter
wait_for "Left and Right choose" || fail "no row menu"
pane_text | grep -q 'From:  C:\\SRC' || fail "the source path was not kept as C:\\SRC"
pane_text | grep -q 'To:    C:\\DEMO' || fail "the destination was not kept"
pane_text | grep -q 'Kind:  MINIMAL' || fail "the menu choice was not kept"
tm send-keys -t "$PANE" Right
tm send-keys -t "$PANE" Left
tm send-keys -t "$PANE" Enter
wait_for "Nothing is installed" || fail "no closing window"
tm send-keys -t "$PANE" Enter
expect_status 0

# Too little space on C:: the dialog, answered only by ESC.
run_install --image screens.img --free C=1000
tm send-keys -t "$PANE" Enter
wait_for "This script shows every screen" || fail "no welcome screen"
tm send-keys -t "$PANE" Enter
wait_for "Install from which drive" || fail "no source prompt"
tm send-keys -t "$PANE" Enter
wait_for "Install into which directory" || fail "no destination prompt"
tm send-keys -t "$PANE" Enter
wait_for "Not enough free space on disk" || fail "no free-space dialog"
pane_line 17 | grep -q "5000000" || fail "the required bytes are not on the dialog's top row"
pane_line 22 | grep -q "221" || fail "no code on the dialog"
tm send-keys -t "$PANE" Enter
sleep 0.3
pane_text | grep -q "Not enough free space on disk" || fail "ENTER closed a quit-only dialog"
tm send-keys -t "$PANE" Escape
expect_status 0

echo "PASS"
