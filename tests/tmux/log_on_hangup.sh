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

start_shell 80 25
# The pane stays after its program ends, so that its exit status can be read.
tm set-option -w -t "$PANE" remain-on-exit on
type_line "exec '$INSTALL' --image '$WORK/hup.img' --drive 'C=$WORK/c'"
wait_gone "READY\$" || fail "INSTALL did not take over the screen"
tm send-keys -t "$PANE" Enter
wait_for "Waiting for a key" || fail "the script did not reach its key wait"

pid=$(tm display -p -t "$PANE" '#{pane_pid}')
kill -HUP "$pid"
for i in $(seq 100); do
  [ "$(tm display -p -t "$PANE" '#{pane_dead}')" = 1 ] && break
  sleep 0.1
done
[ "$(tm display -p -t "$PANE" '#{pane_dead}')" = 1 ] || fail "INSTALL did not end on SIGHUP"
status=$(tm display -p -t "$PANE" '#{pane_dead_status}')
[ "$status" = 129 ] || fail "exit status $status, expected 129"

printf 'Created directory: C:\\APP\r\nCreated directory: C:\\APP\\DATA\r\n' > "$WORK/expected.log"
cmp -s "$WORK/c/HUP.LOG" "$WORK/expected.log" || fail "the log is not whole: $(od -c "$WORK/c/HUP.LOG" | head)"
echo "PASS"
