#!/bin/bash
# Keys typed on a real terminal reach the program as DOS codes: the line
# editor is driven with cursor and editing keys (plain and modified), and
# keys it ignores must leave no trace in the text. Run under several TERM
# settings, so that each one's terminfo entry is read.
source "$(dirname "$0")/common.bash" "$@"

make_editor_image "$WORK/editor.img"
start_shell 80 25

for term in tmux-256color screen xterm-256color linux; do
  RUN_ENV="TERM=$term" run_install --image editor.img
  tm send-keys -t "$PANE" Enter  # the banner
  wait_for ABCDEF || fail "$term: no line editor"
  # ABCDEF: delete C, insert x in front, ignore keys without a meaning there,
  # Backspace over A, overwrite x with Q.
  for key in Right C-Right DC Home IC x Up S-Down End PPage NPage F1 F5 F12 BTab M-Up \
             Right BSpace Left IC Q; do
    tm send-keys -t "$PANE" "$key"
  done
  tm send-keys -t "$PANE" Enter
  wait_for "QBDEF" || fail "$term: the field never read QBDEF"
  for row in 3 6; do
    line=$(pane_line $row)
    [ "$(echo "$line" | sed 's/ *$//')" = "    QBDEF" ] ||
      fail "$term: row $row is '$line', expected QBDEF at column 5"
  done
  tm send-keys -t "$PANE" Escape
  expect_status 0
done

echo "PASS"
