#!/bin/bash
# A hang-up (the terminal closed under a running installation) ends INSTALL
# with status 129, and the activity log holds every line written before it.
source "$(dirname "$0")/common.bash" "$@"

mkdir -p "$WORK/c"
cat > "$WORK/hup.inst" <<'INST'
open_log "C:\HUP.LOG"
batch
  directory "C:\APP"
  directory "C:\APP\DATA"
end_batch
write 5 5 white black "Waiting for a key"
wait_key ENTER ESC ESC ESC
end
INST
"$BUILD_DIR/mkinst" compile "$WORK/hup.inst" -o "$WORK/hup.img" >/dev/null || fail "the script does not compile"

# INSTALL in a window of its own, under a shell that outlives the hang-up
# (it ignores SIGHUP; INSTALL sets its own handler) to note the status.
start_shell 80 25
tm new-window -d -t "$PANE" -n hup \
  "trap '' HUP; '$INSTALL' --image '$WORK/hup.img' --drive 'C=$WORK/c'; echo \$? > '$WORK/status'"
tm send-keys -t "$PANE:hup" Enter
for i in $(seq 100); do
  tm capture-pane -t "$PANE:hup" -p | grep -qF "Waiting for a key" && break
  sleep 0.1
done
tm capture-pane -t "$PANE:hup" -p | grep -qF "Waiting for a key" || fail "the script did not reach its key wait"

# Closing the window hangs up its terminal.
tm kill-window -t "$PANE:hup"
wait_file "$WORK/status" || fail "INSTALL did not end on the hang-up"
[ "$(cat "$WORK/status")" = 129 ] || fail "exit status $(cat "$WORK/status"), expected 129"

printf 'Created directory: C:\\APP\r\nCreated directory: C:\\APP\\DATA\r\n' > "$WORK/expected.log"
cmp -s "$WORK/c/HUP.LOG" "$WORK/expected.log" || fail "the log is not whole: $(od -c "$WORK/c/HUP.LOG" | head)"
echo "PASS"
