#!/bin/bash
# Every signal from outside whose default action ends a program leaves the
# terminal as it was: those a program may take end the run the orderly way
# with 128 + the signal's number; those of a program's own faults (sent
# here with kill) give the terminal back and then end it as they would.
source "$(dirname "$0")/common.bash" "$@"

make_example_image "$WORK/ex.img"
start_shell 80 30
type_line "ulimit -c 0; stty -g > before"

check_restored() {
  local tag=$1
  expect_terminal_restored "$tag"
  type_line "clear"
  wait_for "READY\$" || fail "$tag: the shell did not clear"
  return 0
}

# A sanitizer's own handler for a fault signal, which the program hands the
# signal on to, reports and ends the program with status 1.
sanitized=0
grep -qa __asan_init "$INSTALL" && sanitized=1

shell_pid=$(tm display -p -t "$PANE" '#{pane_pid}')
for signal in QUIT USR1 USR2 ALRM VTALRM PROF IO PWR XCPU RTMIN+1 SEGV BUS FPE ILL ABRT TRAP SYS; do
  number=$(kill -l "$signal") || fail "no signal $signal on this host"
  run_install --image ex.img
  tm send-keys -t "$PANE" Enter
  wait_for Hello || fail "$signal: Hello never appeared"
  install_pid=$(pgrep -P "$shell_pid" -x INSTALL)
  [ -n "$install_pid" ] || fail "$signal: cannot find INSTALL's process"
  kill -s "$signal" "$install_pid"
  case $signal in
    SEGV | BUS | FPE | ILL | ABRT | TRAP | SYS)
      wait_file "$WORK/status" || fail "$signal: INSTALL did not end"
      status=$(cat "$WORK/status")
      [ "$status" = $((128 + number)) ] || { ((sanitized)) && [ "$status" = 1 ]; } ||
        fail "$signal: exit status $status, expected $((128 + number))"
      ;;
    *) expect_status $((128 + number)) ;;
  esac
  check_restored "$signal"
done

echo "PASS"
