#!/bin/bash
# A run recorded on a real terminal replays headless: the example installer
# is driven with real keys (an extended key among them) under --record, then
# run again headless from the record with --keys-file on a fresh copy of its
# drives. Both runs leave the same final screen dump, the same trace (every
# instruction, key and variable on the way) and the same installed tree.
source "$(dirname "$0")/common.bash" "$@"
MKINST="$BUILD_DIR/mkinst"

mkdir -p "$WORK/product" "$WORK/start/disk" "$WORK/start/hd"
echo "the program" > "$WORK/product/STARFLD.EXE"
printf 'Release notes\r\n' > "$WORK/start/disk/README.TXT"
printf 'PATH C:\\DOS\r\n' > "$WORK/start/hd/AUTOEXEC.BAT"
"$MKINST" pack "$WORK/start/disk/STARFLD.ARC" "$WORK/product/STARFLD.EXE" >/dev/null || fail "pack failed"
"$MKINST" compile "$SOURCE_DIR/installers/example.inst" -o "$WORK/example.img" --quiet || fail "example.inst does not compile"
cp -r "$WORK/start" "$WORK/recorded"
cp -r "$WORK/start" "$WORK/replayed"

drives() { echo "--drive A=$1/disk --drive C=$1/hd --label A=STARFIELD --free C=9000000"; }

start_shell 80 25
run_install --image example.img $(drives recorded) --record keys --dump recorded.dump --trace recorded.trace
tm send-keys -t "$PANE" x
wait_for "Welcome" || fail "no welcome window"
tm send-keys -t "$PANE" Enter
wait_for "Where are the installation files?" || fail "no source prompt"
# Home is an extended key: 0 and its scan code. Then a letter typed over the
# field's first column, and ENTER.
tm send-keys -t "$PANE" Home
tm send-keys -t "$PANE" -l "A"
tm send-keys -t "$PANE" Enter
wait_for "Install Starfield into which directory?" || fail "no destination prompt"
tm send-keys -t "$PANE" Enter
wait_for "Add the Starfield directory" || fail "no menu"
tm send-keys -t "$PANE" Right
tm send-keys -t "$PANE" Enter
wait_for "Starfield is installed in" || fail "no closing screen"
tm send-keys -t "$PANE" Enter
# The viewer, when the program has one, waits for ESC.
sleep 0.5
[ -e "$WORK/status" ] || tm send-keys -t "$PANE" Escape
expect_status 0

[ -s "$WORK/keys" ] || fail "nothing recorded"
grep -qF "<Home>" "$WORK/keys" || fail "the extended key is not in the record: $(cat "$WORK/keys")"

"$INSTALL" --headless --image "$WORK/example.img" $(drives "$WORK/replayed") --keys-file "$WORK/keys" \
  --dump "$WORK/replayed.dump" --trace "$WORK/replayed.trace" </dev/null >/dev/null 2>"$WORK/replay.err"
status=$?
[ "$status" = 0 ] || fail "the replay ended with status $status: $(cat "$WORK/replay.err")"
cmp -s "$WORK/recorded.dump" "$WORK/replayed.dump" ||
  fail "the replay's screen differs: $(diff "$WORK/recorded.dump" "$WORK/replayed.dump" | head -20)"

grep -qF '56 input "A:\" key <Home> key A key <Enter> $INPUTRESULT="A:\"' "$WORK/recorded.trace" || fail "the source path typed is not in the trace"
cmp -s "$WORK/recorded.trace" "$WORK/replayed.trace" ||
  fail "the replay went another way: $(diff "$WORK/recorded.trace" "$WORK/replayed.trace" | head -20)"

tree() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 md5sum; find . -type d | sort); }
[ "$(tree "$WORK/recorded")" = "$(tree "$WORK/replayed")" ] ||
  fail "the installed trees differ: $(diff <(tree "$WORK/recorded") <(tree "$WORK/replayed"))"

echo "PASS"
