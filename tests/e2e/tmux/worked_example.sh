#!/bin/bash
# The worked example image on a real terminal: after the banner's key,
# "Hello" at column 10, row 5 in white on blue; ESC ends at once and ENTER
# after a pause of two seconds, both with status 0.
source "$(dirname "$0")/common.bash" "$@"

make_example_image "$WORK/ex.img"
start_shell 80 25

check_hello() {
  wait_for Hello || fail "Hello never appeared"
  local line
  line=$(pane_line 5)
  [ "${line:0:9}" = "         " ] && [ "${line:9:5}" = Hello ] ||
    fail "row 5 is '$line', expected Hello at column 10"
  pane_line_coloured 5 | grep -qF $'\e[97m\e[44mHello' ||
    fail "Hello is not white on blue: $(pane_line_coloured 5 | cat -v)"
}

# ESC: straight to the end instruction.
run_install --image ex.img
[ -n "$(pane_text | tr -d ' \n')" ] || fail "no banner"
pane_text | grep -q Hello && fail "Hello shown before the banner's key"
tm send-keys -t "$PANE" Enter
check_hello
tm send-keys -t "$PANE" Escape
expect_status 0

# ENTER: two seconds' pause, then the end.
run_install --image ex.img
tm send-keys -t "$PANE" Enter
check_hello
tm send-keys -t "$PANE" Enter
sleep 0.5
[ -e "$WORK/status" ] && fail "ENTER ended the run without the pause"
expect_status 0
# The terminal has exactly 25 rows: the prompt's line scrolls the final
# screen up by one, as after a DOS program.
[ "$(pane_line 4 | cut -c10-14)" = Hello ] || fail "the final screen did not stay"

echo "PASS"
