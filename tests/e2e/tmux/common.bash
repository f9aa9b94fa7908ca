# Shared by the tmux tests (sourced, not run): a private tmux server with one
# shell pane of a given size, and helpers to drive it and read it back.
# Usage in a test: source "$(dirname "$0")/common.bash" "$@"

BUILD_DIR=$(cd "${1:-.}" && pwd)
SOURCE_DIR=$(cd "${2:-.}" && pwd)
INSTALL="$BUILD_DIR/INSTALL"

command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
command -v python3 >/dev/null 2>&1 || { echo "python3 is not installed: skipped"; exit 77; }
[ -x "$INSTALL" ] || { echo "FAIL: $INSTALL is missing"; exit 1; }

WORK=$(mktemp -d)
SOCKET="install-tmux-test-$$"
PANE=main

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "---- pane ----"
  tm capture-pane -t "$PANE" -p 2>/dev/null
  echo "--------------"
  exit 1
}

# A shell in a detached pane of COLUMNS x ROWS, in $WORK, prompt "READY$ ".
start_shell() {
  tm new-session -d -s "$PANE" -x "$1" -y "$2" \
    "cd '$WORK' && env PS1='READY\$ ' HISTFILE=/dev/null bash --norc --noprofile -i" ||
    fail "tmux could not start a session"
  wait_for "READY\$" || fail "the shell did not start"
}

pane_text() { tm capture-pane -t "$PANE" -p; }
pane_line() { pane_text | sed -n "${1}p"; }  # 1-based
pane_line_coloured() { tm capture-pane -t "$PANE" -p -e | sed -n "${1}p"; }

# Waits (up to 10 s) until the pane shows TEXT.
wait_for() {
  local i
  for i in $(seq 100); do
    pane_text | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Waits (up to 10 s) until the pane no longer shows TEXT.
wait_gone() {
  local i
  for i in $(seq 100); do
    pane_text | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  return 1
}

# Waits (up to 15 s) for a file to appear.
wait_file() {
  local i
  for i in $(seq 150); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Types a command line into the shell and presses Enter.
type_line() {
  tm send-keys -t "$PANE" -l -- "$1"
  tm send-keys -t "$PANE" Enter
}

# Images for the tests (see images.py): the worked example, and a line
# editor whose result is shown below it.
make_editor_image() {
  python3 "$SOURCE_DIR/tests/e2e/tmux/images.py" editor "$1" || fail "could not write the image"
}
make_example_image() {
  python3 "$SOURCE_DIR/tests/e2e/tmux/images.py" worked "$1" || fail "could not write the image"
}

# Runs INSTALL with the arguments in the pane (with the environment settings
# in RUN_ENV, if set); its exit status goes to $WORK/status. Returns once
# INSTALL has drawn its first screen.
run_install() {
  rm -f "$WORK/status"
  type_line "${RUN_ENV:+env $RUN_ENV }'$INSTALL' $*; echo \$? > '$WORK/status'"
  wait_gone "READY\$" || fail "INSTALL did not take over the screen"
}

# Waits for INSTALL to end and checks its status.
expect_status() {
  wait_file "$WORK/status" || fail "INSTALL did not end"
  local status
  status=$(cat "$WORK/status")
  [ "$status" = "$1" ] || fail "exit status $status, expected $1"
}

# After INSTALL has ended, with `stty -g > before` typed at the start: the
# shell answers, and its tty modes, the cursor and autowrap are as they were.
expect_terminal_restored() {
  local tag=$1
  type_line "stty -g > after; echo shell-says-\$((6*7))-$tag"
  wait_for "shell-says-42-$tag" || fail "$tag: the shell does not answer"
  cmp -s "$WORK/before" "$WORK/after" ||
    fail "$tag: tty modes differ: $(cat "$WORK/before") / $(cat "$WORK/after")"
  [ "$(tm display -p -t "$PANE" '#{cursor_flag}')" = 1 ] || fail "$tag: the cursor is hidden"
  [ "$(tm display -p -t "$PANE" '#{wrap_flag}')" = 1 ] || fail "$tag: autowrap is off"
}
