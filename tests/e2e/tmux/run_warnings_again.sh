#!/bin/bash
# mkinst run in a terminal: the compile's warnings, written before the run and
# then covered by the banner and the screens, are shown again below the last
# screen once the engine has ended; a script without warnings gets no such
# lines, and neither does a run whose standard error is a file.
source "$(dirname "$0")/common.bash" "$@"
MKINST="$BUILD_DIR/mkinst"
[ -x "$MKINST" ] || fail "$MKINST is missing"

printf 'unused:\n  clear\n  write 10 5 white blue "Hello"\n  wait_key ENTER\n  end\n' > "$WORK/warned.inst"
printf 'section start:\n  clear\n  write 10 5 white blue "Hello"\n  wait_key ENTER\n  end\n' > "$WORK/clean.inst"
start_shell 80 30

run_mkinst() {  # run_mkinst SCRIPT [REDIRECTION]
  rm -f "$WORK/status"
  type_line "clear; '$MKINST' run --engine '$INSTALL' --quiet $1 $2; echo \$? > '$WORK/status'"
  wait_gone "READY\$" || fail "INSTALL did not take over the screen"
  tm send-keys -t "$PANE" Enter
  wait_for Hello || fail "Hello never appeared"
  tm send-keys -t "$PANE" Enter
  expect_status 0
  wait_for "READY\$" || fail "the shell did not come back"
}

run_mkinst warned.inst
pane_text | grep -qF "mkinst: the compile's warnings, again:" || fail "the warnings are not shown again"
pane_text | grep -qF "warned.inst:1: warning: label 'unused' is never used" || fail "the warning itself is not shown again"

run_mkinst clean.inst
pane_text | grep -qF "again:" && fail "a script without warnings got them shown again"

run_mkinst warned.inst "2> '$WORK/errors'"
pane_text | grep -qF "again:" && fail "the warnings were repeated although standard error is a file"
[ "$(grep -c "label 'unused' is never used" "$WORK/errors")" = 1 ] || fail "the file holds the warning other than once"

echo "PASS"
